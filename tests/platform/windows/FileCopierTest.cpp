// What only the Windows copier meets: attributes, device names, names
// Windows would change, and the source under Windows' other spellings.
#include "platform/FileCopier.h"

#include "support/CopyChecks.h"
#include "support/FileFixtures.h"

using namespace copychecks;
using namespace fixtures;

namespace {

bool hidden(const QString &path)
{
    return ::GetFileAttributesW(reinterpret_cast<const wchar_t *>(path.utf16())) &
           FILE_ATTRIBUTE_HIDDEN;
}

} // namespace

class WindowsFileCopierTest : public QObject {
    Q_OBJECT

private slots:
    void replacingKeepsTheTargetsAttributes()
    {
        TempFolder dir;
        FileCopier copier(dir.write("src.txt", "new content"));
        dir.write("old.txt", "old content that was longer");
        dir.hide("old.txt");
        copier.copyTo(dir.at("old.txt"));
        copier.copyTo(dir.at("new.txt"));
        QCOMPARE(dir.read("old.txt"), QByteArray("new content"));
        QVERIFY(hidden(dir.at("old.txt")));
        QVERIFY(!hidden(dir.at("new.txt")));
    }

    void refusesWhatWindowsWouldNotKeep_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        const QString device =
            QStringLiteral("\"%1\" is a device name in Windows, not a file name");
        const QString trailing =
            QStringLiteral("Windows does not keep a dot or space at the end of a file name");
        QTest::newRow("device") << "CON" << device.arg("CON");
        QTest::newRow("device with extension") << "nul.txt" << device.arg("nul.txt");
        QTest::newRow("port") << "COM1" << device.arg("COM1");
        QTest::newRow("trailing dot") << "name." << trailing;
        QTest::newRow("trailing space") << "name " << trailing;
        QTest::newRow("stream") << "file:stream"
                                << "the name contains a colon";
    }
    void refusesWhatWindowsWouldNotKeep()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        TempFolder dir;
        QVERIFY(refusedLeavingAlone(dir.path(), dir.write("src.txt", "x"), dir.at(name), reason));
    }

    // The same file under another case, the system's separators, or its
    // short 8.3 name.
    void refusesTheSourceUnderWindowsSpellings()
    {
        TempFolder dir;
        const QString source = QDir::toNativeSeparators(dir.write("long source name.txt", "x"));
        wchar_t shortName[MAX_PATH];
        const DWORD length = ::GetShortPathNameW(reinterpret_cast<const wchar_t *>(source.utf16()),
                                                 shortName, MAX_PATH);
        QStringList spellings = {source, source.toUpper()};
        if (length > 0 && length < MAX_PATH)
            spellings.append(QString::fromWCharArray(shortName, int(length)));
        for (const QString &spelling : spellings)
            QVERIFY2(
                refusedLeavingAlone(dir.path(), source, spelling, "it is the file being copied"),
                qPrintable(spelling));
    }
};

QTEST_GUILESS_MAIN(WindowsFileCopierTest)
#include "FileCopierTest.moc"
