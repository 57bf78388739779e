/*
 * Tests FileCopier, which copies one source file onto many targets, one copyTo call at a time, and
 * throws Failure with a description when a target is refused or a copy fails. The checks compare
 * bytes, modes, owners and whole-folder snapshots taken before and after, so a refused or failed
 * copy must leave every entry as it was, with no file named with FileCopier::scratchPrefix() left
 * behind. Cases that need another identity or a file-size limit run in a forked child through
 * runInChild, calling PrepareProcessForCopying first so the size-limit signal does not kill the
 * child. Cases with relative names switch the current folder through CurrentFolder, which restores
 * it on leaving scope.
 */
#include "batch/FileCopier.h"

#include "batch/ProcessSetup.h"
#include "shell/Failure.h"
#include "support/FileFixtures.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <functional>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Converts a path to the local 8-bit file-name encoding that the POSIX calls below need.
QByteArray path8(const QString &path)
{
    return QFile::encodeName(path);
}

// Writes the bytes and then sets the exact mode with chmod, which the umask does not reduce as it
// would for a newly created file.
bool put(const QString &path, const QByteArray &bytes, mode_t mode = 0644)
{
    return fixtures::writeFile(path, bytes) && ::chmod(path8(path).constData(), mode) == 0;
}

QByteArray contentOf(const QString &path)
{
    return fixtures::readFile(path);
}

mode_t modeOf(const QString &path)
{
    struct stat st {};
    // Keeps only the permission, set-id and sticky bits, and returns 0 if the path cannot be
    // stat'ed.
    return ::stat(path8(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Pseudo-random bytes seeded by the size, so a given size always yields the same content and a
// mismatch can be reproduced.
QByteArray varied(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator{quint32(size)};
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

// Every entry under `dir` with what a copy could change, so comparing two
// snapshots shows any file touched, replaced, created or left behind.
QStringList snapshot(const QString &dir)
{
    QStringList entries;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // lstat describes a link itself rather than what it leads to, so a changed link shows as a
        // change of the link.
        struct stat st {};
        ::lstat(path8(path).constData(), &st);
        // Path, octal mode and inode number: a file swapped for a new one normally shows a
        // different inode even when its content is equal.
        QString entry = QStringLiteral("%1 %2 %3").arg(path).arg(st.st_mode, 0, 8).arg(st.st_ino);
        // Regular files also get a SHA-1 of their content, and links their target, so changes in
        // place are seen too.
        if (S_ISREG(st.st_mode))
            entry +=
                ' ' + QCryptographicHash::hash(contentOf(path), QCryptographicHash::Sha1).toHex();
        else if (S_ISLNK(st.st_mode))
            entry += " -> " + QFile::symLinkTarget(path);
        entries << entry;
    }
    entries.sort();
    return entries;
}

QStringList scratchFiles(const QString &dir)
{
    // Entries whose names start with the copier's scratch prefix, hidden ones included, in this
    // one folder without descending.
    return QDir(dir).entryList({FileCopier::scratchPrefix() + '*'},
                               QDir::AllEntries | QDir::Hidden);
}

// The description of the Failure thrown, or a null string when none was.
QString failureOf(FileCopier &copier, const QString &target)
{
    try {
        copier.copyTo(target);
    } catch (const Failure &failure) {
        return failure.description();
    }
    return {};
}

// Runs `body` in a forked child; its exit code, or -1 if a signal ended it.
int runInChild(const std::function<int()> &body)
{
    // The child starts with a copy of the parent's memory, so the body can use objects made before
    // the fork, and any change it makes to identity or limits stays in the child.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // 3 is the exit code when body throws; _exit then ends the child without running the exit
        // handlers it inherited from the test process.
        int code = 3;
        try {
            code = body();
        } catch (...) {
        }
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal, such as SIGXFSZ, gives -1, which no test expects.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

QString tmpfsTemplate()
{
    // Uses tmpfs through /dev/shm where it exists, otherwise the normal temporary folder, in which
    // case the tmpfs rows may run on a single file system.
    return QFileInfo(QStringLiteral("/dev/shm")).isDir()
               ? QStringLiteral("/dev/shm/kelvarro-XXXXXX")
               : QDir::tempPath() + "/kelvarro-XXXXXX";
}

struct CurrentFolder {
    // Captured by the member initializer before the constructor body changes folder, and restored
    // by the destructor.
    const QString saved = QDir::currentPath();
    explicit CurrentFolder(const QString &dir) { QDir::setCurrent(dir); }
    ~CurrentFolder() { QDir::setCurrent(saved); }
};

} // namespace

class FileCopierTest : public QObject {
    Q_OBJECT

private slots:
    // Rows cover empty, short and multi-MiB contents, copies onto and from a memory-backed folder,
    // and a 255-byte name.
    void copiesExactBytesToNewTargets_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("sourceOnTmpfs");
        QTest::addColumn<bool>("targetOnTmpfs");
        QTest::addColumn<QString>("name");
        // 255 one-byte characters: the longest single name allowed on common Linux file systems.
        const QString longest(255, 'n');
        QTest::newRow("empty file") << QByteArray() << false << false << "t.txt";
        QTest::newRow("short text") << QByteArray("hello\n") << false << false << "t.txt";
        QTest::newRow("3 MiB loops") << varied(3 << 20) << false << false << "t.bin";
        QTest::newRow("2 MiB onto tmpfs") << varied(2 << 20) << false << true << "t.bin";
        QTest::newRow("2 MiB from tmpfs") << varied(2 << 20) << true << false << "t.bin";
        QTest::newRow("name of NAME_MAX bytes") << QByteArray("x") << false << false << longest;
    }
    void copiesExactBytesToNewTargets()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, sourceOnTmpfs);
        QFETCH(bool, targetOnTmpfs);
        QFETCH(QString, name);
        // dir is an ordinary temporary folder and shm one on tmpfs where available; each row picks
        // which of them holds the source and which the targets.
        QTemporaryDir dir, shm(tmpfsTemplate());
        const QString source = (sourceOnTmpfs ? shm : dir).filePath("src.bin");
        const QString targetDir = (targetOnTmpfs ? shm : dir).path();
        QVERIFY(put(source, bytes));
        FileCopier copier(source);
        // Twice with one copier: the shared source must be read from its start each time.
        for (const QString &target : {targetDir + '/' + name, targetDir + "/again.bin"}) {
            copier.copyTo(target);
            QCOMPARE(contentOf(target), bytes);
        }
        // Successful copies must leave no scratch file in the target folder.
        QVERIFY(scratchFiles(targetDir).isEmpty());
    }

    void replacingKeepsTargetModeAndOwner()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath("src.txt"), target = dir.filePath("target.txt");
        QVERIFY(put(source, "new", 0600));
        // Mode 02754 includes the set-group-id bit; the new content must arrive with this mode,
        // not the source's 0600.
        QVERIFY(put(target, "old content, longer than the new", 02754));
        const bool root = ::geteuid() == 0;
        if (root) // chown clears set-id bits, so the mode is set again after it
            QVERIFY(::chown(path8(target).constData(), 65534, 65534) == 0 &&
                    ::chmod(path8(target).constData(), 02754) == 0);
        FileCopier(source).copyTo(target);
        QCOMPARE(contentOf(target), QByteArray("new"));
        QCOMPARE(modeOf(target), mode_t(02754));
        // Only root can change the owner, so the owner is checked only then.
        if (root)
            QCOMPARE(QFileInfo(target).ownerId(), 65534u);
        QVERIFY(scratchFiles(dir.path()).isEmpty());
    }

    // Expected is the source mode with the umask bits cleared, e.g. 0757 with 027 gives 0757 &
    // ~027 = 0750.
    void newTargetTakesSourceModeLessUmask_data()
    {
        QTest::addColumn<int>("sourceMode");
        QTest::addColumn<int>("mask");
        QTest::addColumn<int>("expected");
        QTest::newRow("0644 with 022") << 0644 << 022 << 0644;
        QTest::newRow("0757 with 027") << 0757 << 027 << 0750;
        QTest::newRow("0666 with 0") << 0666 << 0 << 0666;
    }
    void newTargetTakesSourceModeLessUmask()
    {
        QFETCH(int, sourceMode);
        QFETCH(int, mask);
        QFETCH(int, expected);
        QTemporaryDir dir;
        QVERIFY(put(dir.filePath("src"), "x", mode_t(sourceMode)));
        // The umask applies to the whole process, so it is set only around the copy and restored
        // before any assertion can return early.
        const mode_t saved = ::umask(mode_t(mask));
        FileCopier copier(dir.filePath("src"));
        copier.copyTo(dir.filePath("new"));
        ::umask(saved);
        QCOMPARE(modeOf(dir.filePath("new")), mode_t(expected));
    }

    void relativeNamesResolveAgainstCurrentFolder()
    {
        QTemporaryDir dir, elsewhere;
        QVERIFY(put(elsewhere.filePath("src"), "content"));
        QVERIFY(QDir(dir.path()).mkdir("sub"));
        FileCopier copier(elsewhere.filePath("src"));
        {
            // Relative targets resolve when copyTo runs, against the folder current at that
            // moment, not the one current when the copier was made.
            CurrentFolder here(dir.path());
            copier.copyTo("plain.txt");
            // A path through an existing folder and back via .. still reaches sub/nested.txt.
            copier.copyTo("sub/../sub/nested.txt");
        }
        QCOMPARE(contentOf(dir.filePath("plain.txt")), QByteArray("content"));
        QCOMPARE(contentOf(dir.filePath("sub/nested.txt")), QByteArray("content"));
    }

    // Each row is a target that must be refused, plus a word its description must contain:
    // folders, non-regular files reached directly or through a link, a read-only file, a dangling
    // link, a missing parent, the source under five spellings, and names that are empty, too long
    // or cannot be encoded.
    void refusedTargetsAreLeftUntouched_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("reason");
        QTest::newRow("existing folder") << "folder"
                                         << "Is a directory";
        QTest::newRow("name ending in a slash") << "new/"
                                                << "Is a directory";
        QTest::newRow("FIFO is not opened") << "fifo"
                                            << "not a regular file";
        QTest::newRow("device is not renamed over") << "null-link"
                                                    << "not a regular file";
        // Mode 0444 must refuse the copy even when the test runs as root, who could otherwise
        // write to it.
        QTest::newRow("read-only target is left untouched even for root") << "read-only"
                                                                          << "Permission denied";
        QTest::newRow("dangling symbolic link") << "dangling"
                                                << "dangling symbolic link";
        QTest::newRow("missing folder") << "nofolder/x"
                                        << "No such file or directory";
        // Direct, with ./, through folder/.., through a symbolic link and through a hard link: all
        // five name the same file as the source.
        for (const char *spelling :
             {"src.txt", "./src.txt", "folder/../src.txt", "src-link", "src-hard-link"})
            QTest::newRow(qPrintable(QStringLiteral("source itself as %1").arg(spelling)))
                << spelling << "it is the file being copied";
        // The NUL stays in the name, and the name must not be treated as ending there.
        QTest::newRow("NUL inside, never shortened") << QStringLiteral("a") + QChar(0) + "b"
                                                     << "NUL";
        // An unpaired high surrogate has no encoding as a file name.
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + "x"
                                        << "cannot be part of";
        QTest::newRow("replacement character") << QStringLiteral("bad\uFFFD.txt") << "U+FFFD";
        QTest::newRow("longer than NAME_MAX") << QString(256, 'n') << "File name too long";
        QTest::newRow("empty") << QString() << "empty";
    }
    void refusedTargetsAreLeftUntouched()
    {
        QFETCH(QString, target);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString source = dir.filePath("src.txt");
        QVERIFY(put(source, "the source"));
        QVERIFY(put(dir.filePath("read-only"), "kept", 0444));
        QVERIFY(QDir(dir.path()).mkdir("folder"));
        QCOMPARE(::mkfifo(path8(dir.filePath("fifo")).constData(), 0644), 0);
        // null-link leads to the character device /dev/null; the end of the test checks the device
        // is still there.
        QVERIFY(QFile::link("/dev/null", dir.filePath("null-link")));
        QVERIFY(QFile::link(dir.filePath("missing"), dir.filePath("dangling")));
        QVERIFY(QFile::link(source, dir.filePath("src-link")));
        QCOMPARE(
            ::link(path8(source).constData(), path8(dir.filePath("src-hard-link")).constData()), 0);
        // Taken after every fixture exists, so any change made by the refused copy shows up.
        const QStringList before = snapshot(dir.path());

        FileCopier copier(source);
        QString description;
        {
            CurrentFolder here(dir.path());
            description = failureOf(copier, target);
        }
        QString shown = target;
        shown.replace(QChar(0), QLatin1String("\\0")); // a NUL would cut a message box short
        QVERIFY2(description.startsWith("Cannot copy to \"" + shown + "\": "),
                 qPrintable(description));
        QVERIFY2(description.contains(reason), qPrintable(description));
        // Nothing in the folder may change, including inodes and link targets.
        QCOMPARE(snapshot(dir.path()), before);
        struct stat null {};
        // Confirms /dev/null itself was not replaced through null-link.
        QVERIFY(::stat("/dev/null", &null) == 0 && S_ISCHR(null.st_mode));
    }

    void targetNotWritableByUsIsRefused()
    {
        QTemporaryDir dir;
        // Anyone may create files here, so only the target's own mode stops the copy.
        QCOMPARE(::chmod(path8(dir.path()).constData(), 0777), 0);
        const QString target = dir.filePath("target");
        QVERIFY(put(dir.filePath("src"), "new"));
        // As the file's owner the process gets only the owner's read bit, so writing is refused
        // even though the group could write.
        QVERIFY(put(target, "old", 0464)); // writable by its group only
        const QStringList before = snapshot(dir.path());
        FileCopier copier(dir.filePath("src"));
        // Runs in a child so dropping root's identity leaves the test process unchanged; 0 means
        // the expected refusal, 1 any other outcome, and 4 that the identity could not be dropped.
        const int code = runInChild([&] {
            // Root may write anything: act as an ordinary user instead.
            if (::geteuid() == 0 &&
                (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
                return 4;
            return failureOf(copier, target).contains("Permission denied") ? 0 : 1;
        });
        QCOMPARE(code, 0);
        // The parent's snapshot shows the child left nothing behind, not even in this folder where
        // anyone may create files.
        QCOMPARE(snapshot(dir.path()), before);
    }

    void symlinkTargetKeepsLinkAndReplacesTheFileItLeadsTo()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("real"));
        const QString real = dir.filePath("real/file.txt");
        QVERIFY(put(dir.filePath("src"), "new"));
        QVERIFY(put(real, "old", 0640));
        // Relative link targets: link leads to real/file.txt and link-to-link leads to link, a
        // chain of two.
        QVERIFY(QFile::link("real/file.txt", dir.filePath("link")));
        QVERIFY(QFile::link("link", dir.filePath("link-to-link")));
        FileCopier(dir.filePath("src")).copyTo(dir.filePath("link-to-link"));
        // Both links must survive unchanged, the final file gets the new content and keeps its
        // mode 0640, and no scratch file is left beside either.
        QCOMPARE(QFile::symLinkTarget(dir.filePath("link-to-link")), dir.filePath("link"));
        QCOMPARE(QFile::symLinkTarget(dir.filePath("link")), real);
        QCOMPARE(contentOf(real), QByteArray("new"));
        QCOMPARE(modeOf(real), mode_t(0640));
        QVERIFY(scratchFiles(dir.path()).isEmpty() && scratchFiles(dir.filePath("real")).isEmpty());
    }

    // Sources that cannot be read must fail every target with the source named; the FIFO row also
    // shows that opening it does not block.
    void unreadableSourceFailsEveryTarget_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << "missing"
                                 << "No such file or directory";
        QTest::newRow("folder") << "folder"
                                << "Is a directory";
        QTest::newRow("FIFO, without waiting for a writer") << "fifo"
                                                            << "not a regular file";
        QTest::newRow("NUL in the name") << QStringLiteral("fifo") + QChar(0) << "NUL";
    }
    void unreadableSourceFailsEveryTarget()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("folder"));
        QCOMPARE(::mkfifo(path8(dir.filePath("fifo")).constData(), 0644), 0);
        const QString source = dir.filePath(name);
        FileCopier copier(source);
        // Each of the two targets gets the same failure with the source named, and neither is
        // created.
        for (const QString &target : {dir.filePath("one"), dir.filePath("two")}) {
            const QString expected =
                QStringLiteral("Cannot copy to \"%1\": cannot read \"%2\": ").arg(target, source);
            const QString description = failureOf(copier, target);
            QVERIFY2(description.startsWith(expected), qPrintable(description));
            QVERIFY2(description.contains(reason), qPrintable(description));
            QVERIFY(!QFileInfo::exists(target));
        }
    }

    void copyFailingPartWayKeepsOldTarget_data()
    {
        QTest::addColumn<bool>("sourceOnTmpfs");
        QTest::newRow("same file system") << false;
        QTest::newRow("from tmpfs") << true;
    }
    void copyFailingPartWayKeepsOldTarget()
    {
        QFETCH(bool, sourceOnTmpfs);
        QTemporaryDir dir, shm(tmpfsTemplate());
        // A 1 MiB source against the 64 KiB limit set below, so the copy fails part way through.
        const QString source = (sourceOnTmpfs ? shm : dir).filePath("big.bin");
        const QString target = dir.filePath("target.bin");
        QVERIFY(put(source, varied(1 << 20)));
        QVERIFY(put(target, "old content"));
        const QStringList before = snapshot(dir.path());
        const int code = runInChild([&] {
            PrepareProcessForCopying(); // else SIGXFSZ ends the child
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            // Only the soft limit is lowered, and the hard limit read above is kept, so setrlimit
            // is allowed without privileges.
            limit.rlim_cur = 64 * 1024;
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                return 4;
            FileCopier copier(source);
            const QString description = failureOf(copier, target);
            // The description must contain the EFBIG text that writes past the limit produce.
            return description.startsWith("Cannot copy to \"" + target + "\": ") &&
                           description.contains(qt_error_string(EFBIG))
                       ? 0
                       : 1;
        });
        QCOMPARE(code, 0);
        // The old target keeps its content and inode, and no partly written scratch file remains.
        QCOMPARE(snapshot(dir.path()), before);
    }

    void preparedProcessSurvivesSizeAndPipeSignals()
    {
        // Either signal would end an unprepared child and give -1; 0 shows both were survived.
        QCOMPARE(runInChild([] {
                     PrepareProcessForCopying();
                     ::raise(SIGXFSZ);
                     ::raise(SIGPIPE);
                     return 0;
                 }),
                 0);
    }
};

// Builds a console main() that runs each private slot above in order.
QTEST_GUILESS_MAIN(FileCopierTest)
#include "FileCopierTest.moc"
