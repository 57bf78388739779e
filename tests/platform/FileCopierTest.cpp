// What every platform's copier does, run against the one this build has;
// what only one system has is tested in linux/ and windows/.
#include "platform/FileCopier.h"

#include "support/CopyChecks.h"
#include "support/FileFixtures.h"
#include "support/TestData.h"

using namespace copychecks;
using namespace fixtures;

namespace {

// Each system's words for the failures both copiers report, and the longest
// path the copier is held to: on Linux one that leaves room below PATH_MAX
// for a scratch name beside it; on Windows one past the old limit of 260
// characters that Wine can still map to a Linux path.
#ifdef Q_OS_WIN
QString systemWords(DWORD error)
{
    wchar_t text[512] = {};
    const DWORD length =
        ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                         0, text, 512, nullptr);
    return QString::fromWCharArray(text, int(length)).trimmed();
}
// The copier names a folder itself; Windows and Wine word a name too long
// differently.
const QString NotFound = systemWords(ERROR_FILE_NOT_FOUND),
              NoFolder = systemWords(ERROR_PATH_NOT_FOUND),
              Denied = systemWords(ERROR_ACCESS_DENIED), Folder = "it is a folder", TooLong,
              NulInSource = NotFound;
constexpr int LongPath = 300;
#else
const QString NotFound = "No such file or directory", NoFolder = NotFound,
              Denied = "Permission denied", Folder = "Is a directory",
              TooLong = "File name too long", NulInSource = "NUL";
constexpr int LongPath = 4073;
#endif

// A file at a path of exactly `length` characters, made of long folder names.
QString fileAtPathOfLength(const TempFolder &dir, int length)
{
    QString folder = dir.path();
    while (folder.size() < length - 2 - 250)
        folder = dir.mkdir(folder + '/' + QString(250 - 1, 'd'));
    folder = dir.mkdir(folder + '/' + QString(length - 2 - folder.size() - 1, 'd'));
    return dir.write(folder + "/t", "old");
}

} // namespace

Q_DECLARE_METATYPE(BackupNaming::Control)

class FileCopierTest : public QObject {
    Q_OBJECT

private slots:
    void copiesExactBytesToNewTargets_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("sourceOnTmpfs");
        QTest::addColumn<bool>("targetOnTmpfs");
        QTest::addColumn<QString>("name");
        QTest::newRow("empty file") << QByteArray() << false << false << "t.txt";
        QTest::newRow("short text") << QByteArray("hello\n") << false << false << "t.txt";
        QTest::newRow("3 MiB loops")
            << testdata::randomBytes(3 << 20, 7) << false << false << "t.bin";
        QTest::newRow("2 MiB onto tmpfs")
            << testdata::randomBytes(2 << 20, 7) << false << true << "t.bin";
        QTest::newRow("2 MiB from tmpfs")
            << testdata::randomBytes(2 << 20, 7) << true << false << "t.bin";
        QTest::newRow("name of 255 characters")
            << QByteArray("x") << false << false << QString(255, 'n');
    }
    void copiesExactBytesToNewTargets()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, sourceOnTmpfs);
        QFETCH(bool, targetOnTmpfs);
        QFETCH(QString, name);
        TempFolder dir, shm(tmpfsTemplate());
        const QString source = (sourceOnTmpfs ? shm : dir).write("src.bin", bytes);
        const TempFolder &targets = targetOnTmpfs ? shm : dir;
        FileCopier copier(source);
        // Twice with one copier: the shared source must be read from its start each time.
        for (const QString &target : {name, QStringLiteral("again.bin")}) {
            copier.copyTo(targets.at(target));
            QCOMPARE(targets.read(target), bytes);
        }
        QVERIFY(scratchFiles(targets.path()).isEmpty());
    }

    // Replacing never changes what the target is: where a rename would, the
    // file is written in place.
    void replacingGivesTheTargetTheNewContent_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("longer old content") << "longer";
        QTest::newRow("a second hard link sees the new content") << "hard link";
        QTest::newRow("a second hard link sees the longer new content") << "hard link, shorter";
        QTest::newRow(qPrintable(QStringLiteral("path of %1 characters").arg(LongPath)))
            << "long path";
    }
    void replacingGivesTheTargetTheNewContent()
    {
        QFETCH(QString, kind);
        TempFolder dir;
        const QString source = dir.write("src", "new content");
        QString target = dir.write(
            "t", kind.endsWith("shorter") ? "old" : "the old content, longer than the new");
        if (kind.startsWith("hard link"))
            dir.hardLink("t", "hard");
        if (kind == "long path")
            QCOMPARE((target = fileAtPathOfLength(dir, LongPath)).size(), LongPath);
        const QFile::Permissions permissions = QFile::permissions(target);
        FileCopier(source).copyTo(target);
        QCOMPARE(readFile(target), QByteArray("new content"));
        QCOMPARE(QFile::permissions(target), permissions);
        if (kind.startsWith("hard link"))
            QCOMPARE(dir.read("hard"), QByteArray("new content"));
        if (kind == "long path") { // and a new file beside it
            FileCopier(source).copyTo(QFileInfo(target).path() + "/n");
            QCOMPARE(readFile(QFileInfo(target).path() + "/n"), QByteArray("new content"));
        }
        QVERIFY(scratchFiles(QFileInfo(target).path()).isEmpty());
    }

    // A backup is the old file itself (its other hard link sees it), named as
    // cp names it and made only where the target is replaced; one that
    // cannot be made fails the copy and leaves the target as it is.
    void backupKeepsTheOldFile_data()
    {
        QTest::addColumn<BackupNaming::Control>("control");
        QTest::addColumn<QStringList>("before"); // besides t, "old", and its hard link
        QTest::addColumn<QString>("meanwhile");  // made between the copy's start and its name
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QStringList>("after"); // the folder, src aside, and what each holds
        using C = BackupNaming::Control;
        QTest::newRow("simple") << C::Simple << QStringList{} << ""
                                << "" << QStringList{"hard=old", "t=new", "t~=old"};
        QTest::newRow("simple, replacing an older backup")
            << C::Simple << QStringList{"t~"} << ""
            << "" << QStringList{"hard=old", "t=new", "t~=old"};
        QTest::newRow("numbered, after the highest")
            << C::Numbered << QStringList{"t.~2~", "t.~01~"} << ""
            << "" << QStringList{"hard=old", "t=new", "t.~01~=older", "t.~2~=older", "t.~3~=old"};
        QTest::newRow("existing, simple without numbered ones")
            << C::Existing << QStringList{"t.~x~"} << ""
            << "" << QStringList{"hard=old", "t=new", "t.~x~=older", "t~=old"};
        QTest::newRow("numbered name taken meanwhile")
            << C::Numbered << QStringList{} << "t.~1~"
            << "its backup could not be made" << QStringList{"hard=old", "t=old", "t.~1~=theirs"};
        QTest::newRow("target replaced meanwhile")
            << C::Simple << QStringList{} << "t"
            << "it was replaced during the copy" << QStringList{"hard=old", "t=theirs"};
    }
    void backupKeepsTheOldFile()
    {
        QFETCH(BackupNaming::Control, control);
        QFETCH(QStringList, before);
        QFETCH(QString, meanwhile);
        QFETCH(QString, failure);
        QFETCH(QStringList, after);
        TempFolder dir;
        FileCopier copier(dir.write("src", "new"));
        copier.backUpTargets({control, "~"});
        dir.write("t", "old");
        dir.hardLink("t", "hard");
        for (const QString &name : before)
            dir.write(name, "older");
        QVERIFY(copier.start(dir.at("t")));
        if (!meanwhile.isEmpty()) {
            const QString theirs = dir.write("theirs", "theirs");
            QVERIFY(meanwhile != "t" || QFile::remove(dir.at("t")));
            QVERIFY(QFile::rename(theirs, dir.at(meanwhile)));
        }
        const QList<FileCopier::Outcome> outcomes = copier.commit();
        QCOMPARE(outcomes.size(), 1);
        QVERIFY2(failure.isEmpty() ? outcomes[0].failure.isEmpty()
                                   : outcomes[0].failure.contains(failure),
                 qPrintable(outcomes[0].failure));
        QStringList found;
        for (const QString &name :
             QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name))
            if (name != "src")
                found << name + "=" + dir.read(name);
        QCOMPARE(found, after);
        if (failure.isEmpty()) { // the backup and the hard link: one file
            QFile hard(dir.at("hard"));
            QVERIFY(hard.open(QIODevice::Append) && hard.write("!") == 1);
            hard.close();
            QCOMPARE(dir.read(after.last().section('=', 0, 0)), QByteArray("old!"));
        }
    }

    // Each copy takes the source as it is at that moment: saved anew, it is
    // copied in its new content and still known as the source; gone, it
    // fails the copies after it.
    void sourceIsTakenAsItIsAtEachCopy()
    {
        TempFolder dir;
        const QString source = dir.write("src", "first");
        FileCopier copier(source);
        copier.copyTo(dir.at("a"));
        QVERIFY(QFile::remove(source) && QFile::rename(dir.write("src.new", "second"), source));
        copier.copyTo(dir.at("b"));
        QCOMPARE(dir.read("b"), QByteArray("second"));
        QVERIFY(names(failureOf(copier, source), source, "it is the file being copied"));
        QCOMPARE(dir.read("src"), QByteArray("second"));
        QVERIFY(QFile::remove(source));
        QVERIFY(names(failureOf(copier, dir.at("c")), dir.at("c") + "\": cannot read \"" + source,
                      NotFound));
        QCOMPARE(dir.read("a"), QByteArray("first"));
    }

    // Copies given their names together: a name twice in one group is
    // replaced by its second copy as it would be one group later; a group
    // grows until the copier asks for it to be committed.
    void groupsAreNamedInTheOrderStarted()
    {
        TempFolder dir(tmpfsTemplate()); // thousands of files: quick only in memory
        FileCopier copier(dir.write("src", "new"));
        dir.write("old", "old");
        QStringList started;
        for (int i = 0; i < 4 || !copier.shouldCommit(); ++i) {
            QVERIFY2(i < 10000, "the group never asks to be committed");
            started << dir.at(i < 4 ? QStringList{"old", "fresh"}[i % 2] : QString::number(i));
            copier.start(started.last());
        }
        QStringList told;
        for (const FileCopier::Outcome &outcome : copier.commit())
            told << outcome.target + outcome.failure;
        QCOMPARE(told, started);
        QCOMPARE(dir.read("old") + dir.read("fresh") + readFile(started.last()),
                 QByteArray("newnewnew"));
        QVERIFY(scratchFiles(dir.path()).isEmpty());
    }

    // A target another program changed between a copy's start and its name
    // is left as that program made it.
    void targetsChangedDuringTheCopyAreLeftAlone_data()
    {
        QTest::addColumn<bool>("existed");
        QTest::addColumn<QString>("reason");
        QTest::newRow("replaced by another file")
            << true << "it was replaced during the copy; it was left as it is";
        QTest::newRow("made where there was none")
            << false << "a file of that name appeared during the copy; it was left as it is";
    }
    void targetsChangedDuringTheCopyAreLeftAlone()
    {
        QFETCH(bool, existed);
        QFETCH(QString, reason);
        TempFolder dir;
        FileCopier copier(dir.write("src", "new"));
        if (existed)
            dir.write("t", "old");
        copier.start(dir.at("t"));
        // Made while the old file is there, so it cannot reuse its number.
        const QString theirs = dir.write("theirs", "theirs");
        QVERIFY(!existed || QFile::remove(dir.at("t")));
        QVERIFY(QFile::rename(theirs, dir.at("t")));
        const QList<FileCopier::Outcome> outcomes = copier.commit();
        QCOMPARE(outcomes.size(), 1);
        QVERIFY2(outcomes[0].failure.contains(reason), qPrintable(outcomes[0].failure));
        QCOMPARE(dir.read("t"), QByteArray("theirs"));
        QVERIFY(scratchFiles(dir.path()).isEmpty());
    }

    void relativeNamesResolveAgainstCurrentFolder()
    {
        TempFolder dir, elsewhere;
        dir.mkdir("sub");
        FileCopier copier(elsewhere.write("src", "content"));
        {
            CurrentFolder here(dir.path());
            copier.copyTo("plain.txt");
            copier.copyTo("sub/../sub/nested.txt");
        }
        QCOMPARE(dir.read("plain.txt"), QByteArray("content"));
        QCOMPARE(dir.read("sub/nested.txt"), QByteArray("content"));
    }

    void refusedTargetsAreLeftUntouched_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("reason");
        const auto row = [](const char *name, const QString &target, const QString &reason) {
            QTest::newRow(name) << target << reason;
        };
        const QString itself = QStringLiteral("it is the file being copied");
        row("existing folder", "folder", Folder);
        row("name ending in a slash", "new/", Folder);
        row("read-only target, even for root", "read-only", Denied);
        row("missing folder", "nofolder/x", NoFolder);
        for (const char *spelling : {"src.txt", "./src.txt", "folder/../src.txt", "src-hard-link"})
            row(qPrintable(QStringLiteral("source itself as %1").arg(spelling)), spelling, itself);
        row("NUL inside, never shortened", QStringLiteral("a") + QChar(0) + "b", "NUL");
        row("replacement character", QStringLiteral("bad\uFFFD.txt"), "U+FFFD");
        row("name longer than 255 characters", QString(256, 'n'), TooLong);
        row("empty", QString(), "empty");
#ifdef Q_OS_WIN
        const QString device =
            QStringLiteral("\"%1\" is a device name in Windows, not a file name");
        const QString trailing =
            QStringLiteral("Windows does not keep a dot or space at the end of a file name");
        row("device", "CON", device.arg("CON"));
        row("device with extension", "nul.txt", device.arg("nul.txt"));
        row("port", "COM1", device.arg("COM1"));
        row("port with a superscript digit", QStringLiteral("lpt\u00b2.txt"),
            device.arg(QStringLiteral("lpt\u00b2.txt")));
        row("trailing dot", "name.", trailing);
        row("trailing space", "name ", trailing);
        row("stream", "file:stream", "the name contains a colon");
        row("stream after a drive", "C:file:stream", "the name contains a colon");
        row("device after a drive", "C:nul.txt", device.arg("nul.txt"));
        row("a drive's volume", "\\\\.\\C:", Folder);
        row("source itself in capitals", "SRC.TXT", itself);
        row("source itself with backslashes", "folder\\..\\src.txt", itself);
#else
        row("FIFO is not opened", "fifo", "not a regular file");
        row("device is not renamed over", "null-link", "not a regular file");
        row("dangling symbolic link", "dangling", "dangling symbolic link");
        row("source itself through a symbolic link", "src-link", itself);
        row("lone surrogate", QString(QChar(0xD800)) + "x", "cannot be part of");
#endif
    }
    void refusedTargetsAreLeftUntouched()
    {
        QFETCH(QString, target);
        QFETCH(QString, reason);
        TempFolder dir;
        const QString source = dir.write("src.txt", "the source");
        dir.write("read-only", "kept", 0444);
        dir.mkdir("folder");
        dir.hardLink("src.txt", "src-hard-link");
#ifndef Q_OS_WIN
        dir.fifo("fifo");
        dir.link("/dev/null", "null-link");
        dir.link(dir.at("missing"), "dangling");
        dir.link(source, "src-link");
#endif
        const bool refused = refusedLeavingAlone(dir.path(), source, target, reason);
        QVERIFY(refused);
#ifndef Q_OS_WIN
        struct stat null {};
        QVERIFY(::stat("/dev/null", &null) == 0 && S_ISCHR(null.st_mode)); // not renamed over
#endif
    }

    void unreadableSourceFailsEveryTarget_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << "missing" << NotFound;
        QTest::newRow("folder") << "folder" << Folder;
        QTest::newRow("NUL in the name") << QStringLiteral("src") + QChar(0) << NulInSource;
#ifndef Q_OS_WIN
        QTest::newRow("FIFO, without waiting for a writer") << "fifo"
                                                            << "not a regular file";
#endif
    }
    void unreadableSourceFailsEveryTarget()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        TempFolder dir;
        dir.mkdir("folder");
        dir.write("src", "a file by the name before the NUL");
#ifndef Q_OS_WIN
        dir.fifo("fifo");
#endif
        const QString source = dir.at(name);
        FileCopier copier(source);
        for (const QString &target : {dir.at("one"), dir.at("two")}) {
            QVERIFY(
                names(failureOf(copier, target), target + "\": cannot read \"" + source, reason));
            QVERIFY(!QFileInfo::exists(target));
        }
    }
};

QTEST_GUILESS_MAIN(FileCopierTest)
#include "FileCopierTest.moc"
