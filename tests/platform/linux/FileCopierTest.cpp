// What only the Linux copier meets: modes, owners, extended attributes,
// holes, and the limits a process is given. The names, links and special
// files only Linux refuses are rows of the shared table.
#include "platform/FileCopier.h"

#include "platform/ProcessSetup.h"
#include "support/CopyChecks.h"
#include "support/FileFixtures.h"
#include "support/TestData.h"

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <linux/fs.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace copychecks;
using namespace fixtures;

namespace {

mode_t modeOf(const QString &path)
{
    struct stat st {};
    return ::stat(path8(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Where `path` holds data, as the file system tells it (SEEK_DATA, SEEK_HOLE):
// "start-end" for each stretch between holes.
QStringList dataStretches(const QString &path)
{
    QStringList stretches;
    const int fd = ::open(path8(path).constData(), O_RDONLY);
    for (off_t at = 0, data; fd >= 0 && (data = ::lseek(fd, at, SEEK_DATA)) >= 0;) {
        at = ::lseek(fd, data, SEEK_HOLE);
        stretches << QStringLiteral("%1-%2").arg(data).arg(at);
    }
    if (fd >= 0)
        ::close(fd);
    return stretches;
}

// The file's inode flags, `add`ed to first.
int inodeFlags(const QString &path, int add = 0)
{
    int flags = -1;
    const int fd = ::open(path8(path).constData(), O_RDONLY);
    if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && add != 0) {
        flags |= add;
        if (::ioctl(fd, FS_IOC_SETFLAGS, &flags) != 0 || ::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0)
            flags = -1;
    }
    if (fd >= 0)
        ::close(fd);
    return flags;
}

// Runs `body` in a forked child; its exit code, or -1 if a signal ended it.
int runInChild(const std::function<int()> &body)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Nothing may leave the child but its exit: an escaping exception
        // would run the rest of the tests a second time in it.
        try {
            ::_exit(body());
        } catch (...) {
            ::_exit(3);
        }
    }
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Root may write anything: act as an ordinary user instead.
bool dropRoot()
{
    return ::geteuid() != 0 ||
           (::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0);
}

} // namespace

class LinuxFileCopierTest : public QObject {
    Q_OBJECT

private slots:
    void replacingKeepsTargetModeOwnerAndLinks()
    {
        TempFolder dir;
        FileCopier copier(dir.write("src.txt", "new", 0600));
        const QString target = dir.write("target.txt", "old content, longer than the new", 02754);
        const bool root = ::geteuid() == 0;
        if (root) // chown clears set-id bits, so the mode is set again after it
            QVERIFY(::chown(path8(target).constData(), 65534, 65534) == 0 &&
                    ::chmod(path8(target).constData(), 02754) == 0);
        copier.copyTo(target);
        QCOMPARE(readFile(target), QByteArray("new"));
        QCOMPARE(modeOf(target), mode_t(02754));
        if (root)
            QCOMPARE(QFileInfo(target).ownerId(), 65534u);
        // Through symbolic links: the links stay, the file they lead to is replaced.
        const QString real = dir.write(dir.mkdir("real") + "/file.txt", "old", 0640);
        dir.link("real/file.txt", "link");
        dir.link("link", "link-to-link");
        copier.copyTo(dir.at("link-to-link"));
        QCOMPARE(QFile::symLinkTarget(dir.at("link-to-link")), dir.at("link"));
        QCOMPARE(QFile::symLinkTarget(dir.at("link")), real);
        QCOMPARE(readFile(real), QByteArray("new"));
        QCOMPARE(modeOf(real), mode_t(0640));
        QVERIFY(scratchFiles(dir.path()).isEmpty() && scratchFiles(dir.at("real")).isEmpty());
    }

    // Where a rename would change what the target is, it is written in place.
    void replacingKeepsWhatTheTargetIs_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("writable file in a folder we cannot write") << 1;
        QTest::newRow("another user's writable file keeps its owner") << 2;
        QTest::newRow("extended attributes and ACL are kept") << 3;
        QTest::newRow("inode flags a user may set are kept") << 4;
        QTest::newRow("a mode the umask would narrow is kept") << 5;
    }
    void replacingKeepsWhatTheTargetIs()
    {
        QFETCH(int, kind);
        TempFolder dir;
        QCOMPARE(::chmod(path8(dir.path()).constData(), 0777), 0);
        const QString source = dir.write("src", "new content", 0644);
        QString target = dir.write("t", "the old content", 0666);
        if (kind == 1) {
            target = dir.write(dir.mkdir("closed") + "/t", "old", 0666);
            QCOMPARE(::chmod(path8(dir.at("closed")).constData(), 0555), 0);
        }
        if ((kind == 1 || kind == 2) && ::geteuid() != 0)
            QSKIP("needs root: a file of another user to write as nobody");
        // An ACL granting nobody read access, in the kernel's xattr layout.
        const QByteArray acl = QByteArray::fromHex("02000000"
                                                   "01000600ffffffff"
                                                   "02000400feff0000"
                                                   "04000400ffffffff"
                                                   "10000400ffffffff"
                                                   "20000400ffffffff");
        if (kind == 3 && (::setxattr(path8(target), "user.kelvarro", "kept", 4, 0) != 0 ||
                          ::setxattr(path8(target), "system.posix_acl_access", acl.constData(),
                                     size_t(acl.size()), 0) != 0))
            QSKIP("this file system keeps no extended attributes or ACLs");
        const int flags = FS_NODUMP_FL | FS_NOATIME_FL | FS_SYNC_FL;
        if (kind == 4 && (inodeFlags(target, flags) & flags) != flags)
            QSKIP("this file system keeps no inode flags");
        struct stat before {};
        QCOMPARE(::lstat(path8(target), &before), 0);

        const auto copy = [&] {
            const mode_t mask = ::umask(kind == 5 ? 077 : 022);
            FileCopier(source).copyTo(target);
            ::umask(mask);
            return readFile(target) == "new content";
        };
        if (kind == 1 || kind == 2)
            QCOMPARE(runInChild([&] { return dropRoot() && copy() ? 0 : 1; }), 0);
        else
            QVERIFY(copy());
        struct stat after {};
        QCOMPARE(::lstat(path8(target), &after), 0);
        QCOMPARE(after.st_uid, before.st_uid);
        QCOMPARE(after.st_gid, before.st_gid);
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_nlink, before.st_nlink);
        if (kind == 3) {
            char value[8] = {};
            QCOMPARE(::getxattr(path8(target), "user.kelvarro", value, sizeof value), 4);
            QCOMPARE(QByteArray(value), QByteArray("kept"));
            QByteArray kept(acl.size(), '\0');
            QCOMPARE(::getxattr(path8(target), "system.posix_acl_access", kept.data(),
                                size_t(kept.size())),
                     ssize_t(acl.size()));
            QCOMPARE(kept, acl);
        }
        if (kind == 4)
            QCOMPARE(inodeFlags(target) & flags, flags);
        QVERIFY(scratchFiles(QFileInfo(target).path()).isEmpty());
    }

    // All a source holds, as it really is: to its end of file whatever size
    // it reports, and with its holes, also over an existing target.
    void copiesWhatTheSourceReallyHolds_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("inPlace");
        QTest::newRow("/proc file of size 0") << "/proc/version" << false;
        QTest::newRow("sparse file") << "sparse" << false;
        QTest::newRow("sparse file over a longer target written in place") << "sparse" << true;
    }
    void copiesWhatTheSourceReallyHolds()
    {
        QFETCH(QString, source);
        QFETCH(bool, inPlace);
        TempFolder dir;
        if (source == "sparse") {
            source = dir.write("sparse", {});
            const int fd = ::open(path8(source), O_WRONLY);
            QVERIFY(::pwrite(fd, "data", 4, 32 << 20) == 4 && ::ftruncate(fd, 64 << 20) == 0);
            ::close(fd);
        }
        const QString target = dir.at("t");
        if (inPlace) {
            dir.write("t", testdata::randomBytes(80 << 20, 3));
            dir.hardLink("t", "t2");
        }
        FileCopier(source).copyTo(target);
        const QByteArray expected = readFile(source);
        QVERIFY(!expected.isEmpty());
        QCOMPARE(readFile(target), expected);
        // The holes, not the blocks: how many blocks a file takes also counts
        // the file system's own, such as the extent tree of a target that was
        // written in pieces.
        if (source.endsWith("sparse"))
            QCOMPARE(dataStretches(target), dataStretches(source));
    }

    // Each name is resolved where its path leads at that copy, not where it
    // led at an earlier one: a relinked link, a folder renamed away or
    // deleted, and another made in its place.
    void laterCopiesFollowThePathAsItLeadsNow_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("link relinked") << "relink";
        QTest::newRow("folder renamed away, another made") << "rename";
        QTest::newRow("folder deleted and made again") << "remake";
    }
    void laterCopiesFollowThePathAsItLeadsNow()
    {
        QFETCH(QString, change);
        TempFolder dir;
        FileCopier copier(dir.write("src", "new"));
        dir.mkdir("v1");
        dir.link(change == "relink" ? "v1" : dir.at("v1"), "current");
        copier.copyTo(dir.at("current/a"));
        if (change == "relink") {
            dir.mkdir("v2");
            QVERIFY(QFile::remove(dir.at("current")));
            dir.link("v2", "current");
        } else {
            QVERIFY(change == "rename" ? QDir(dir.path()).rename("v1", "old")
                                       : QDir(dir.at("v1")).removeRecursively());
            dir.mkdir("v1");
        }
        copier.copyTo(dir.at("current/b"));
        QCOMPARE(readFile(dir.at("current/b")), QByteArray("new"));
        QCOMPARE(QDir(dir.at("current")).entryList(QDir::Files), QStringList{"b"});
    }

    // File watchers (sync clients, build tools) take a file closed after
    // writing for a changed one: a dry run opens nothing for writing.
    // Neither a dry run nor a copy that replaces the old file opens that file
    // for writing: file watchers would take it for changed, and on a file
    // server the open and close cost three round trips.
    void oldTargetIsNotOpenedForWriting_data()
    {
        QTest::addColumn<bool>("dryRun");
        QTest::newRow("dry run") << true;
        QTest::newRow("replacing copy") << false;
    }
    void oldTargetIsNotOpenedForWriting()
    {
        QFETCH(bool, dryRun);
        TempFolder dir;
        const QString target = dir.write("old", "old");
        FileCopier copier(dir.write("src", "new"));
        const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        const int old = ::inotify_add_watch(watch, path8(target).constData(), IN_CLOSE_WRITE);
        const int folder =
            ::inotify_add_watch(watch, path8(dir.path()).constData(), IN_CLOSE_WRITE | IN_OPEN);
        QVERIFY(watch >= 0 && old >= 0 && folder >= 0);
        dryRun ? void(copier.check(target)) : copier.copyTo(target);
        alignas(inotify_event) char events[4096];
        const ssize_t got = ::read(watch, events, sizeof events);
        ::close(watch);
        QVERIFY(got > 0); // it was looked at: the opening of the source
        QCOMPARE(readFile(target), QByteArray(dryRun ? "old" : "new"));
        for (ssize_t at = 0; at < got;) {
            const auto *event = reinterpret_cast<const inotify_event *>(events + at);
            // The copy closes its own new file after writing it, under the name.
            QVERIFY2(!(event->mask & IN_CLOSE_WRITE) || (!dryRun && event->wd == folder),
                     event->len ? event->name : "the old file");
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }

    // A name is bytes: those that are not UTF-8, kept as U+DC80 to U+DCFF,
    // reach the file system as they were, for the source and the target.
    void namesThatAreNotUtf8AreTheirBytes()
    {
        TempFolder dir;
        const QByteArray folder = path8(dir.path());
        const int fd = ::open(folder + "/src\xe9", O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        QVERIFY(fd >= 0 && ::write(fd, "new", 3) == 3 && ::close(fd) == 0);
        FileCopier(dir.path() + "/src" + QChar(0xDCE9)).copyTo(dir.path() + "/t" + QChar(0xDCFF));
        char copied[8] = {};
        const int out = ::open(folder + "/t\xff", O_RDONLY | O_CLOEXEC);
        QVERIFY(out >= 0 && ::read(out, copied, sizeof copied) == 3 && ::close(out) == 0);
        QCOMPARE(QByteArray(copied), QByteArray("new"));
    }

    void newTargetTakesSourceModeLessUmask()
    {
        const struct {
            mode_t source, mask, expected;
        } cases[] = {{0644, 022, 0644}, {0757, 027, 0750}, {0666, 0, 0666}};
        for (const auto &c : cases) {
            TempFolder dir;
            const mode_t saved = ::umask(c.mask);
            FileCopier(dir.write("src", "x", c.source)).copyTo(dir.at("new"));
            ::umask(saved);
            QCOMPARE(modeOf(dir.at("new")), c.expected);
        }
    }

    void targetWritableByItsGroupOnlyIsRefused()
    {
        if (::geteuid() != 0)
            QSKIP("needs root: a file of another user to write as nobody");
        TempFolder dir;
        // Anyone may create files here, so only the target's own mode stops the copy.
        QCOMPARE(::chmod(path8(dir.path()).constData(), 0777), 0);
        const QString source = dir.write("src.txt", "the source");
        dir.write("group-only", "kept", 0464);
        QCOMPARE(runInChild([&] {
                     return dropRoot() && refusedLeavingAlone(dir.path(), source, "group-only",
                                                              "Permission denied")
                                ? 0
                                : 1;
                 }),
                 0);
    }

    void copyFailingPartWayKeepsOldTarget()
    {
        for (const bool sourceOnTmpfs : {false, true}) {
            TempFolder dir, shm(tmpfsTemplate());
            const QString source =
                (sourceOnTmpfs ? shm : dir).write("big.bin", testdata::randomBytes(1 << 20, 7));
            const QString target = dir.write("target.bin", "old content");
            const QStringList before = snapshot(dir.path());
            const int code = runInChild([&] {
                PrepareProcessForCopying(); // else SIGXFSZ ends the child
                rlimit limit{};
                ::getrlimit(RLIMIT_FSIZE, &limit);
                limit.rlim_cur = 64 * 1024;
                if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                    return 4;
                FileCopier copier(source);
                return names(failureOf(copier, target), target, qt_error_string(EFBIG)) ? 0 : 1;
            });
            QCOMPARE(code, 0);
            QCOMPARE(snapshot(dir.path()), before);
        }
    }

    void preparedProcessSurvivesSizeAndPipeSignals()
    {
        QCOMPARE(runInChild([] {
                     PrepareProcessForCopying();
                     ::raise(SIGXFSZ);
                     ::raise(SIGPIPE);
                     return 0;
                 }),
                 0);
    }
};

QTEST_GUILESS_MAIN(LinuxFileCopierTest)
#include "FileCopierTest.moc"
