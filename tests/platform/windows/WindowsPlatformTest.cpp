// The Windows platform layer against the Windows file system: what the
// copier refuses, what it keeps, and what the ordinary-file search finds.
#include "base/Failure.h"
#include "engine/FileServices.h"
#include "platform/FileCopier.h"
#include "platform/OrdinaryFiles.h"
#include "support/CopyFailure.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <windows.h>

namespace {

// Writes the bytes over any file at path and is true only if the open succeeded and every byte was
// written, so callers can wrap it in QVERIFY.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Gives the marker "<unreadable>" when the file cannot be opened, so a missing file never compares
// equal to an expected empty content.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Returns the raw attribute bits; for a missing path GetFileAttributesW returns
// INVALID_FILE_ATTRIBUTES, which has every bit set, so a flag test on it reads as set.
DWORD attributes(const QString &path)
{
    return ::GetFileAttributesW(reinterpret_cast<const wchar_t *>(path.utf16()));
}

// Replaces every attribute bit at once, so passing FILE_ATTRIBUTE_NORMAL clears read-only and
// hidden together.
bool setAttributes(const QString &path, DWORD value)
{
    return ::SetFileAttributesW(reinterpret_cast<const wchar_t *>(path.utf16()), value);
}

} // namespace

// init gives each test a fresh source file, and cleanup empties the shared temporary folder
// afterwards, so tests do not see each other's targets.
class WindowsPlatformTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The file every copier here copies from; init rewrites it with "new content" before each
    // test.
    QString m_source;

    // Native separators, so that expected failure messages, which quote the target, match the path
    // the copier was given.
    QString at(const QString &name) const { return QDir::toNativeSeparators(m_dir.filePath(name)); }
    // Hidden and system entries are included, so a scratch file still hidden or marked is counted;
    // an empty list means the copier left nothing behind.
    QStringList scratchFiles() const
    {
        return QDir(m_dir.path())
            .entryList({FileCopier::scratchPrefix() + QLatin1Char('*')},
                       QDir::Files | QDir::Hidden | QDir::System);
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_source = at(QStringLiteral("long source name.txt"));
        QVERIFY(writeFile(m_source, "new content"));
    }

    // The old target is longer than the source, so leftover old bytes would show, and it is
    // hidden, so the test proves replacement keeps its attributes while a new target gets no
    // hidden flag.
    void newAndExistingTargetsGetTheSourceAndKeepTheirAttributes()
    {
        FileCopier copier(m_source);
        QVERIFY(writeFile(at("old.txt"), "old content that was longer"));
        QVERIFY(setAttributes(at("old.txt"), FILE_ATTRIBUTE_HIDDEN));
        QCOMPARE(failureOf(copier, at("new.txt")), QString());
        QCOMPARE(failureOf(copier, at("old.txt")), QString());
        QCOMPARE(readFile(at("new.txt")), QByteArray("new content"));
        QCOMPARE(readFile(at("old.txt")), QByteArray("new content"));
        QVERIFY(!(attributes(at("new.txt")) & FILE_ATTRIBUTE_HIDDEN));
        QVERIFY(attributes(at("old.txt")) & FILE_ATTRIBUTE_HIDDEN);
        QVERIFY(scratchFiles().isEmpty());
    }

    // Starting the same target twice before commit must give no failure for either outcome and
    // leave one file with the source content and no scratch.
    void aNameListedTwiceInOneGroupHoldsTheLastCopy()
    {
        FileCopier copier(m_source);
        copier.start(at("twice.txt"));
        copier.start(at("twice.txt"));
        for (const FileCopier::Outcome &outcome : copier.commit())
            QCOMPARE(outcome.failure, QString());
        copier.finish();
        QCOMPARE(readFile(at("twice.txt")), QByteArray("new content"));
        QVERIFY(scratchFiles().isEmpty());
    }

    void refusedTargetsAreLeftAlone_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        // Windows' own words, which differ between versions (and Wine).
        wchar_t denied[256] = {};
        // The access-denied text comes from the system at run time, since its words differ between
        // versions; FormatMessageW returns 0 on failure and trimmed drops the line end the message
        // carries.
        const DWORD length =
            ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                             ERROR_ACCESS_DENIED, 0, denied, 256, nullptr);
        QTest::newRow("read-only")
            << "readonly.txt" << QString::fromWCharArray(denied, int(length)).trimmed();
        QTest::newRow("folder") << "folder"
                                << "it is a folder";
        // Device names are refused with or without an extension, and ports count as devices too.
        QTest::newRow("device") << "CON"
                                << "\"CON\" is a device name in Windows, not a file name";
        QTest::newRow("device with extension")
            << "nul.txt"
            << "\"nul.txt\" is a device name in Windows, not a file name";
        QTest::newRow("port") << "COM1"
                              << "\"COM1\" is a device name in Windows, not a file name";
        QTest::newRow("trailing dot")
            << "name."
            << "Windows does not keep a dot or space at the end of a file name";
        QTest::newRow("trailing space")
            << "name "
            << "Windows does not keep a dot or space at the end of a file name";
        // A colon would name an alternate data stream of "file" rather than a new file.
        QTest::newRow("stream") << "file:stream"
                                << "the name contains a colon";
        // An empty reason makes the prefix check accept any reason; the length check in the test
        // still demands that some reason follows the colon.
        QTest::newRow("missing folder") << "missing\\x.txt"
                                        << "";
    }
    // The folder listing and the read-only file must be exactly as before, so a refusal may not
    // leave a scratch or partial file.
    void refusedTargetsAreLeftAlone()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        QVERIFY(writeFile(at("readonly.txt"), "kept"));
        QVERIFY(setAttributes(at("readonly.txt"), FILE_ATTRIBUTE_READONLY));
        QVERIFY(QDir(m_dir.path()).mkpath("folder"));
        const QStringList before = QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden);
        FileCopier copier(m_source);
        const QString failure = failureOf(copier, at(name));
        QVERIFY2(
            failure.startsWith(QStringLiteral("Cannot copy to \"%1\": %2").arg(at(name), reason)),
            qPrintable(failure));
        QVERIFY(failure.size() > QStringLiteral("Cannot copy to \"%1\": ").arg(at(name)).size());
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden), before);
        QCOMPARE(readFile(at("readonly.txt")), QByteArray("kept"));
        // Clears read-only so the next row's writeFile can rewrite the file, which it could not
        // while it is read-only.
        setAttributes(at("readonly.txt"), FILE_ATTRIBUTE_NORMAL);
    }

    // The copier must recognise its own source under upper case, forward slashes and the 8.3 short
    // name, and refuse each.
    void theSourceIsRefusedUnderEverySpelling()
    {
        wchar_t shortName[MAX_PATH];
        const DWORD length = ::GetShortPathNameW(
            reinterpret_cast<const wchar_t *>(m_source.utf16()), shortName, MAX_PATH);
        QStringList spellings = {m_source, m_source.toUpper(),
                                 QDir::fromNativeSeparators(m_source)};
        // GetShortPathNameW returns 0 on failure, or the size it needs when the buffer is too
        // small, so only a length below MAX_PATH is a usable name.
        if (length > 0 && length < MAX_PATH)
            spellings.append(QString::fromWCharArray(shortName, int(length)));
        FileCopier copier(m_source);
        for (const QString &spelling : spellings) {
            QCOMPARE(
                failureOf(copier, spelling),
                QStringLiteral("Cannot copy to \"%1\": it is the file being copied").arg(spelling));
        }
        QCOMPARE(readFile(m_source), QByteArray("new content"));
    }

    // Appends folder names until the path passes 300 characters, beyond the classic MAX_PATH of
    // 260, and checks that copying, searching and reading all accept it.
    void pathsPastTheOldLimitWork()
    {
        QString folder = m_dir.path();
        while (folder.size() < 300)
            folder += QStringLiteral("/a folder with a long name");
        QVERIFY(QDir().mkpath(folder));
        const QString target = QDir::toNativeSeparators(folder + QStringLiteral("/copy.txt"));
        FileCopier copier(m_source);
        QCOMPARE(failureOf(copier, target), QString());
        QVERIFY(OrdinaryFileFound(target));
        QCOMPARE(ReadWholeFile(target), QStringLiteral("new content"));
    }

    // Hidden and system files and a folder whose name matches the pattern are all left out; the
    // expected list also holds the source written by init, in name order.
    void searchFindsOrdinaryFilesOnly()
    {
        QVERIFY(writeFile(at("a.txt"), {}));
        QVERIFY(writeFile(at("hidden.txt"), {}));
        QVERIFY(writeFile(at("system.txt"), {}));
        QVERIFY(setAttributes(at("hidden.txt"), FILE_ATTRIBUTE_HIDDEN));
        QVERIFY(setAttributes(at("system.txt"), FILE_ATTRIBUTE_SYSTEM));
        QVERIFY(QDir(m_dir.path()).mkpath("folder.txt"));
        QCOMPARE(FindOrdinaryFiles(at("*.txt")), QStringList({"a.txt", "long source name.txt"}));
        // "?" matches exactly one character, so the pattern finds "a.txt".
        QVERIFY(OrdinaryFileFound(at("?.txt")));
        QVERIFY(!OrdinaryFileFound(at("hidden.txt")));
        QVERIFY(!OrdinaryFileFound(at("system.txt")));
        QVERIFY(!OrdinaryFileFound(at("folder.txt")));
    }

    // The expected text is built with the system's ANSI code page, so the test holds whatever code
    // page the machine uses.
    void listsAreDecodedFromTheAnsiCodePage()
    {
        const QByteArray bytes("caf\xe9 \x80\xa9");
        QVERIFY(writeFile(at("ansi.txt"), bytes));
        wchar_t wide[16];
        const int length =
            ::MultiByteToWideChar(CP_ACP, 0, bytes.constData(), int(bytes.size()), wide, 16);
        QCOMPARE(ReadWholeFile(at("ansi.txt")), QString::fromWCharArray(wide, length));
    }

    // Clears attributes before removing, then removes every file and folder, so the next test
    // starts from an empty folder.
    void cleanup()
    {
        // Read-only files would keep the folder from being removed.
        for (const QString &name : QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden))
            setAttributes(at(name), FILE_ATTRIBUTE_NORMAL);
        for (const QString &name :
             QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
            QFileInfo(at(name)).isDir() ? QDir(at(name)).removeRecursively()
                                        : QFile::remove(at(name));
        }
    }
};

QTEST_GUILESS_MAIN(WindowsPlatformTest)
#include "WindowsPlatformTest.moc"
