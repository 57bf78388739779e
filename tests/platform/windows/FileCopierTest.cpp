// What only the Windows copier meets: attributes, short 8.3 names and
// links as Windows makes them. The names only Windows refuses are rows of
// the shared table.
#include "platform/FileCopier.h"

#include "support/CopyChecks.h"
#include "support/FileFixtures.h"
#include "support/TestData.h"

using namespace copychecks;
using namespace fixtures;

namespace {

const wchar_t *wide(const QString &path)
{
    return reinterpret_cast<const wchar_t *>(path.utf16());
}

bool underWine()
{
    return ::GetProcAddress(::GetModuleHandleW(L"ntdll"), "wine_get_version") != nullptr;
}

// Makes `at` a symbolic link to the file `to` (both absolute). Wine's
// CreateSymbolicLinkW makes nothing; there the link is one of the Linux file
// system below, made by Linux's own call, which Wine follows as Windows
// follows its links (it shows no link as such, not even one leading
// nowhere).
bool makeSymbolicLink(const QString &toPath, const QString &atPath)
{
    const QString to = QDir::toNativeSeparators(toPath), at = QDir::toNativeSeparators(atPath);
    if (!underWine())
        return ::CreateSymbolicLinkW(wide(at), wide(to),
                                     SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) &&
               (::GetFileAttributesW(wide(at)) & FILE_ATTRIBUTE_REPARSE_POINT);
    using UnixName = char *(CDECL *)(const wchar_t *);
    // Through void (*)(): the cast any function pointer may take.
    const auto unixName = reinterpret_cast<UnixName>(reinterpret_cast<void (*)()>(
        ::GetProcAddress(::GetModuleHandleW(L"kernel32"), "wine_get_unix_file_name")));
    char *const unixTo = unixName ? unixName(wide(to)) : nullptr;
    char *const unixAt = unixName ? unixName(wide(at)) : nullptr;
    long result = -1;
    if (unixTo && unixAt) {
        constexpr long linuxSymlink = 88; // symlink(2) on x86-64
        asm volatile("syscall"
                     : "=a"(result)
                     : "a"(linuxSymlink), "D"(unixTo), "S"(unixAt)
                     : "rcx", "r11", "memory");
    }
    ::HeapFree(::GetProcessHeap(), 0, unixTo);
    ::HeapFree(::GetProcessHeap(), 0, unixAt);
    return result == 0;
}

// The volume and index of the file `path` leads to: one file, one answer.
QString fileIdentity(const QString &path)
{
    const HANDLE file = ::CreateFileW(wide(path), FILE_READ_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = file != INVALID_HANDLE_VALUE && ::GetFileInformationByHandle(file, &info);
    if (file != INVALID_HANDLE_VALUE)
        ::CloseHandle(file);
    return known ? QStringLiteral("%1:%2:%3")
                       .arg(info.dwVolumeSerialNumber)
                       .arg(info.nFileIndexHigh)
                       .arg(info.nFileIndexLow)
                 : QString();
}

QString shortNameOf(const QString &path)
{
    wchar_t name[MAX_PATH];
    const DWORD length = ::GetShortPathNameW(wide(path), name, MAX_PATH);
    return length == 0 || length >= MAX_PATH ? QString()
                                             : QString::fromWCharArray(name, int(length));
}

// Fills the volume of `dir` with a file until `left` bytes are free.
bool fillVolume(const TempFolder &dir, qint64 left)
{
    ULARGE_INTEGER free{};
    if (!::GetDiskFreeSpaceExW(wide(dir.path()), &free, nullptr, nullptr) ||
        qint64(free.QuadPart) < left)
        return false;
    QFile filler(dir.at("filler"));
    return filler.open(QIODevice::WriteOnly) &&
           filler.write(QByteArray(qint64(free.QuadPart) - left, 'f')) ==
               qint64(free.QuadPart) - left &&
           filler.flush();
}

QStringList listing(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                               QDir::NoDotAndDotDot);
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
        QVERIFY(QFileInfo(dir.at("old.txt")).isHidden()); // the attribute, on Windows
        QVERIFY(!QFileInfo(dir.at("new.txt")).isHidden());
    }

    // One file listed again in other case within one group, an existing one
    // or one the group makes: each copy replaces it in turn under its first
    // name, none is taken for another program's doing.
    void oneFileUnderTwoSpellingsIsCopiedInTurn()
    {
        TempFolder dir;
        FileCopier copier(dir.write("src.txt", "new"));
        dir.write("dup.txt", "old");
        const QStringList targets{dir.at("dup.txt"), dir.at("dup.txt"), dir.at("DUP.TXT"),
                                  dir.at("fresh.txt"), dir.at("FRESH.TXT")};
        for (const QString &target : targets)
            copier.start(target);
        QStringList told;
        for (const FileCopier::Outcome &outcome : copier.commit())
            told << outcome.target + outcome.failure;
        QCOMPARE(told, targets);
        QCOMPARE(dir.read("dup.txt") + dir.read("fresh.txt"), QByteArray("newnew"));
        QCOMPARE(listing(dir.path()), QStringList({"dup.txt", "fresh.txt", "src.txt"}));
    }

    // The file a target name leads to is replaced where it is, under its own
    // name: a link stays a link to it, another spelling renames nothing.
    void replacingKeepsTheFilesOwnName_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("way");
        QTest::newRow("in other case") << "Report.txt"
                                       << "case";
        QTest::newRow("by its short name") << "long target name.txt"
                                           << "short name";
        QTest::newRow("symbolic link beside it") << "file.txt"
                                                 << "link";
        QTest::newRow("symbolic link to another folder") << "real/file.txt"
                                                         << "link";
        QTest::newRow("link to a link to another folder") << "real/file.txt"
                                                          << "link to link";
    }
    void replacingKeepsTheFilesOwnName()
    {
        QFETCH(QString, file);
        QFETCH(QString, way);
        TempFolder dir;
        dir.mkdir("real");
        FileCopier copier(dir.write("src.txt", "new"));
        const QString real = dir.write(file, "the old content");
        QString target = dir.at(file.toUpper()); // in other case
        if (way == "short name" && (target = shortNameOf(real)).endsWith(file))
            QSKIP("this volume keeps no short names");
        if (way.startsWith("link")) {
            target = dir.at("link.txt");
            if (!makeSymbolicLink(real, target))
                QSKIP("this account may not make symbolic links");
            if (way == "link to link") {
                QVERIFY(makeSymbolicLink(target, dir.at("link2.txt")));
                target = dir.at("link2.txt");
            }
        }
        const QStringList before = listing(dir.path()) + listing(dir.at("real"));
        copier.copyTo(target);
        QCOMPARE(dir.read(file), QByteArray("new"));
        QCOMPARE(listing(dir.path()) + listing(dir.at("real")), before);
        QCOMPARE(fileIdentity(target), fileIdentity(real)); // a link still leads to it
    }

    // As on Linux; Wine shows such a link as no file at all.
    void refusesADanglingSymbolicLink()
    {
        if (underWine())
            QSKIP("Wine shows a link that leads nowhere as no file at all");
        TempFolder dir;
        const QString source = dir.write("src.txt", "x");
        if (!makeSymbolicLink(dir.at("missing.txt"), dir.at("dangling.txt")))
            QSKIP("this account may not make symbolic links");
        QVERIFY(refusedLeavingAlone(dir.path(), source, "dangling.txt", "dangling symbolic link"));
    }

    // Written in place (a target with another hard link), a target keeps its
    // old content when the disk is full: that is met before it is touched.
    void writingInPlaceOnAFullDiskKeepsTheOldContent()
    {
        const QString volume = qEnvironmentVariable("KELVARRO_SMALL_VOLUME");
        if (volume.isEmpty())
            QSKIP("needs a small volume of its own: tst_filecopier_windows_full_disk (root) "
                  "gives one");
        TempFolder dir(volume + "/kelvarro-test-XXXXXX"), elsewhere;
        const QByteArray old = testdata::randomBytes(64 << 10, 1);
        dir.write("t", old);
        dir.hardLink("t", "t2");
        QVERIFY(fillVolume(dir, 128 << 10));
        FileCopier copier(elsewhere.write("src", testdata::randomBytes(512 << 10, 2)));
        const QString failure = failureOf(copier, dir.at("t"));
        QVERIFY2(names(failure, dir.at("t"), "") && !failure.contains("incomplete"),
                 qPrintable(failure));
        QCOMPARE(dir.read("t"), old);
        QCOMPARE(dir.read("t2"), old);
        QVERIFY(scratchFiles(dir.path()).isEmpty());
    }

    // Two file systems mounted below a drive's folder, whose first files
    // Wine gives one index and both the volume serial 0: two files.
    void filesOnTwoVolumesWithOneIndexAreTwoFiles()
    {
        const QString volume = qEnvironmentVariable("KELVARRO_SMALL_VOLUME");
        const QString other = qEnvironmentVariable("KELVARRO_OTHER_VOLUME");
        if (volume.isEmpty() || other.isEmpty())
            QSKIP("needs two volumes of its own: tst_filecopier_windows_two_volumes (root) "
                  "gives them");
        const QString source = volume + "/f", target = other + "/f";
        QVERIFY(writeFile(source, "new") && writeFile(target, "old"));
        if (fileIdentity(source).section(':', 1) != fileIdentity(target).section(':', 1))
            QSKIP("the two volumes' first files have indexes of their own here");
        FileCopier copier(source);
        QCOMPARE(failureOf(copier, target), QString());
        QCOMPARE(readFile(target), QByteArray("new"));
    }

    // Names Windows resolves itself, written where `copy` writes them: a
    // drive's current folder, and a drive's path in the device namespace.
    void namesAreResolvedAsWindowsDoes_data()
    {
        QTest::addColumn<QString>("target"); // "<" the folder's drive, ">" its path
        QTest::addColumn<QString>("written");
        QTest::newRow("drive-relative") << "<name.txt"
                                        << "name.txt";
        QTest::newRow("drive-relative in a subfolder") << "<sub\\name.txt"
                                                       << "sub/name.txt";
        QTest::newRow("device namespace") << "\\\\.\\>\\sub\\name.txt"
                                          << "sub/name.txt";
        QTest::newRow("device namespace in slashes") << "//?/>/sub/name.txt"
                                                     << "sub/name.txt";
    }
    void namesAreResolvedAsWindowsDoes()
    {
        QFETCH(QString, target);
        QFETCH(QString, written);
        TempFolder dir;
        dir.mkdir("sub");
        FileCopier copier(dir.write("src.txt", "content"));
        const QString folder = QDir::toNativeSeparators(dir.path());
        target.replace('<', folder.left(2)).replace('>', folder);
        const CurrentFolder here(dir.path());
        QCOMPARE(failureOf([&] { copier.check(target); }), QString());
        copier.copyTo(target);
        QCOMPARE(dir.read(written), QByteArray("content"));
    }

    void refusesTheSourceByItsShortName()
    {
        TempFolder dir;
        const QString source = dir.write("long source name.txt", "x");
        const QString spelling = shortNameOf(source);
        if (spelling.isEmpty() || spelling.endsWith("long source name.txt"))
            QSKIP("this volume keeps no short names");
        QVERIFY(refusedLeavingAlone(dir.path(), source, spelling, "it is the file being copied"));
    }
};

QTEST_GUILESS_MAIN(WindowsFileCopierTest)
#include "FileCopierTest.moc"
