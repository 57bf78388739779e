/*
 * Runs the built kelvarro-batch executable end to end with QProcess inside a temporary working
 * folder, then checks its exit code, standard output, standard error and the files it leaves.
 * run() starts any program with extra environment entries and collects the result, and batch() is
 * run() aimed at the located binary. Some tests go through /bin/sh, setpriv or script instead, to
 * change the file-size limit, the user identity or whether output is a terminal. initTestCase must
 * find the binary before any test runs, and init() empties the folder and writes a fresh
 * source.doc before each test. The tests fix usage errors as 64, failed checks as 2, any failed
 * copy as 1 and success as 0.
 */
#include "support/FileFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

// Runs the built kelvarro-batch as a user's script would.
class BatchCommandLineTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Absolute path to the binary, set once in initTestCase.
    QString m_program;

    // Outcome of one finished process; exitCode keeps its default -1 when run() gives up, so a
    // comparison against any real exit code then fails.
    struct Result {
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
    };

    QString path(const QString &name) const { return m_dir.filePath(name); }
    // QVERIFY returns only from this helper, so a failed write marks the test failed while the
    // calling test carries on.
    void write(const QString &name, const QByteArray &bytes)
    {
        QVERIFY(fixtures::writeFile(path(name), bytes));
    }
    QByteArray read(const QString &name) const { return fixtures::readFile(path(name)); }
    Result run(const QString &program, const QStringList &arguments,
               const QStringList &environment = {})
    {
        QProcess process;
        process.setWorkingDirectory(m_dir.path());
        // Starts from the test's own environment so PATH and the rest reach the child, then
        // applies entries given as NAME=VALUE; the value is everything after the first '=', so
        // "A=b=c" sets A to "b=c".
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString &entry : environment)
            env.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
        process.setProcessEnvironment(env);
        process.start(program, arguments);
        Result result;
        // Waits at most 60 seconds; a timeout, crash or signal returns the default Result with
        // exitCode -1.
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
            return result;
        result.exitCode = process.exitCode();
        // Both streams are read only after the process has ended, so each holds all of that
        // stream's output.
        result.out = process.readAllStandardOutput();
        result.err = process.readAllStandardError();
        return result;
    }
    Result batch(const QStringList &arguments, const QStringList &environment = {})
    {
        return run(m_program, arguments, environment);
    }

private slots:
    void initTestCase()
    {
        // The binary is looked up in the folder named by KELVARRO_BIN_DIR; if the variable is
        // unset the path becomes "/kelvarro-batch", and the existence check below then fails
        // unless such a file exists.
        m_program = qEnvironmentVariable("KELVARRO_BIN_DIR") + QStringLiteral("/kelvarro-batch");
        QVERIFY2(QFile::exists(m_program), qPrintable(m_program));
    }
    void init()
    {
        // Removing and recreating the folder gives every test an empty working directory, so files
        // left by an earlier test cannot satisfy a later check.
        QDir(m_dir.path()).removeRecursively();
        QVERIFY(QDir().mkpath(m_dir.path()));
        write(QStringLiteral("source.doc"), "source content");
    }

    void helpAndVersion()
    {
        const Result help = batch({QStringLiteral("--help")});
        QCOMPARE(help.exitCode, 0);
        // Only the start of the help text is fixed: its first line must name both options and the
        // two positional paths.
        QVERIFY(help.out.startsWith("usage: kelvarro-batch [--dry-run] [--quiet] SOURCE LIST\n"));
        const Result version = batch({QStringLiteral("--version")});
        QCOMPARE(version.exitCode, 0);
        QVERIFY(version.out.startsWith("kelvarro-batch "));
    }

    // Each row is a malformed command line: the binary needs exactly two paths, rejects unknown
    // options, and refuses --help when paths follow it.
    void badUsageExits64_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("nothing") << QStringList{};
        QTest::newRow("one path") << QStringList{"source.doc"};
        QTest::newRow("three paths") << QStringList{"a", "b", "c"};
        QTest::newRow("unknown option") << QStringList{"--fast", "source.doc", "list.txt"};
        QTest::newRow("help with paths") << QStringList{"--help", "source.doc", "list.txt"};
    }
    void badUsageExits64()
    {
        QFETCH(QStringList, arguments);
        const Result result = batch(arguments);
        // 64 is the usage error; the usage text goes to standard error and nothing goes to
        // standard output.
        QCOMPARE(result.exitCode, 64);
        QVERIFY(result.err.contains("usage: kelvarro-batch"));
        QVERIFY(result.out.isEmpty());
    }

    // Each row makes exactly one pre-copy check fail: a space-only source, an empty list path, or
    // a path that does not exist.
    void failedCheckExits2AndChangesNothing_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("no source") << QStringList{" ", "list.txt"}
                                   << QByteArray("You forgot to input file to copy and rename.\n");
        QTest::newRow("no list") << QStringList{"source.doc", ""}
                                 << QByteArray("You forgot to input text file to use.\n");
        QTest::newRow("source missing") << QStringList{"gone.doc", "list.txt"}
                                        << QByteArray("File to copy and rename not found.\n");
        QTest::newRow("list missing")
            << QStringList{"source.doc", "gone.txt"} << QByteArray("Text file to use not found.\n");
    }
    void failedCheckExits2AndChangesNothing()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, message);
        // list.txt exists and names target.doc, so a check that wrongly passed would create
        // target.doc and trip the last assertion.
        write(QStringLiteral("list.txt"), "target.doc\n");
        const Result result = batch(arguments);
        QCOMPARE(result.exitCode, 2);
        QCOMPARE(result.err, message);
        QVERIFY(result.out.isEmpty());
        QVERIFY(!QFile::exists(path(QStringLiteral("target.doc"))));
    }

    void copiesEveryNameAndSummarises()
    {
        // CRLF endings, padding spaces and a blank line: only the two trimmed names are copied,
        // and the summary counts 2.
        write(QStringLiteral("list.txt"), "one.doc\r\n  two.doc \r\n\r\n");
        const Result result = batch({QStringLiteral("source.doc"), QStringLiteral("list.txt")});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out, QByteArray("Done. 2 copied, 0 failed.\n"));
        QCOMPARE(result.err, QByteArray());
        QCOMPARE(read(QStringLiteral("one.doc")), QByteArray("source content"));
        QCOMPARE(read(QStringLiteral("two.doc")), QByteArray("source content"));
    }

    void eachFailureIsOneLineNamingTheTarget()
    {
        // Three names, one in a missing folder, one that works and one that is the source itself;
        // the two failures give exit code 1 and one standard error line each.
        write(QStringLiteral("list.txt"), "missing/a.doc\nok.doc\nsource.doc\n");
        const Result result = batch({QStringLiteral("source.doc"), QStringLiteral("list.txt")});
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.out, QByteArray("Done. 1 copied, 2 failed.\n"));
        const QList<QByteArray> lines = result.err.trimmed().split('\n');
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0],
                 QByteArray("Cannot copy to \"missing/a.doc\": No such file or directory"));
        // Only the prefix of the second line is compared; the next check shows the source kept its
        // bytes.
        QVERIFY(lines[1].startsWith("Cannot copy to \"source.doc\": "));
        QCOMPARE(read(QStringLiteral("source.doc")), QByteArray("source content"));
    }

    void unreadableListIsAFailureNotAnEmptyRun()
    {
        write(QStringLiteral("list.txt"), "target.doc\n");
        // Empty permissions make the list unreadable, and the run must count that as one failure
        // rather than treat it as an empty list.
        QVERIFY(QFile::setPermissions(path(QStringLiteral("list.txt")), {}));
        QString program = m_program;
        QStringList arguments{QStringLiteral("source.doc"), QStringLiteral("list.txt")};
        if (::geteuid() == 0) { // root reads anything: run as nobody
            // The folder is opened to others for reading and entering, so the binary running as
            // uid 65534 can still reach source.doc while list.txt stays unreadable.
            QVERIFY(QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                            QFile::ExeOwner | QFile::ReadOther |
                                                            QFile::ExeOther));
            // setpriv runs the binary with uid and gid 65534 and no supplementary groups;
            // setpriv's own options come first, then the binary, then the two original paths.
            arguments =
                QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                            QStringLiteral("--clear-groups"), m_program} +
                arguments;
            program = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
            if (program.isEmpty())
                QSKIP("no setpriv(1) to drop root's rights");
        }
        const Result result = run(program, arguments);
        QCOMPARE(result.exitCode, 1);
        // Even with no names read, the summary is printed, and standard error names the list and
        // the permission error.
        QCOMPARE(result.out, QByteArray("Done. 0 copied, 1 failed.\n"));
        QVERIFY2(result.err.contains("list.txt") && result.err.contains("Permission denied"),
                 result.err.constData());
        QVERIFY(!QFile::exists(path(QStringLiteral("target.doc"))));
    }

    void dryRunPrintsTargetsAndWritesNothing()
    {
        write(QStringLiteral("list.txt"), "b.doc\n\n a.doc\nsub/c.doc\n");
        const Result result = batch({QStringLiteral("--dry-run"), QStringLiteral("source.doc"),
                                     QStringLiteral("list.txt")});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out, QByteArray("b.doc\na.doc\nsub/c.doc\n"));
        // Only source.doc and list.txt remain: the dry run prints each trimmed name with blank
        // lines skipped, but creates no file.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files).size(), 2);
    }

    void outputThatCannotBeWrittenIsAFailure()
    {
        // Every write to /dev/full fails, which stands in for a full disk behind standard output.
        if (!QFileInfo::exists(QStringLiteral("/dev/full")))
            QSKIP("no /dev/full here");
        write(QStringLiteral("list.txt"), "a.doc\n");
        // The shell receives the binary as $0 and execs it with standard output sent to /dev/full,
        // so the program itself meets the write error and must report it with exit code 1.
        const Result result = run(
            QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"),
             QStringLiteral("exec \"$0\" --dry-run source.doc list.txt >/dev/full"), m_program});
        QCOMPARE(result.exitCode, 1);
        QVERIFY(result.err.contains("cannot write to standard output"));
    }

    void worksInAnyLocale()
    {
        // The list holds é as UTF-8 bytes; under the C locale the name must still be decoded as
        // UTF-8, so the file created is café.doc.
        write(QStringLiteral("list.txt"), "caf\xc3\xa9.doc\n");
        const Result result = batch({QStringLiteral("source.doc"), QStringLiteral("list.txt")},
                                    {QStringLiteral("LC_ALL=C"), QStringLiteral("LANG=C")});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.err, QByteArray());
        QCOMPARE(read(QStringLiteral("café.doc")), QByteArray("source content"));
    }

    void fileSizeLimitFailsTheCopyNotTheRun()
    {
        // big.doc, the source here, is 1 MiB; the limit of 64 blocks below allows 64 KiB per file,
        // so every copy of it fails.
        write(QStringLiteral("big.doc"), QByteArray(1 << 20, 'x'));
        write(QStringLiteral("old.doc"), "old content");
        write(QStringLiteral("list.txt"), "old.doc\nnew.doc\n");
        // ulimit -f counts 1024-byte blocks.
        const Result result =
            run(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"), QStringLiteral("ulimit -f 64; exec \"$0\" big.doc list.txt"),
                 m_program});
        // Both names fail, but the run still ends with a summary and exit code 1 instead of being
        // killed by the size-limit signal, and each failure is one line on standard error.
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.out, QByteArray("Done. 0 copied, 2 failed.\n"));
        QCOMPARE(result.err.count('\n'), 2);
        // The existing old.doc keeps its content and new.doc is never created, so no partial copy
        // replaces either one.
        QCOMPARE(read(QStringLiteral("old.doc")), QByteArray("old content"));
        QVERIFY(!QFile::exists(path(QStringLiteral("new.doc"))));
        // source, big, old and the list: no scratch file left behind.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 4);
    }

    void progressShowsOnATerminalOnly()
    {
        // script(1) runs the command under a pseudo-terminal, so the program sees a terminal on
        // standard output.
        const QString script = QStandardPaths::findExecutable(QStringLiteral("script"));
        if (script.isEmpty())
            QSKIP("no script(1) to give the program a terminal");
        write(QStringLiteral("list.txt"), "a.doc\nb.doc\n");
        // %1 is the quoted binary and %2 an optional flag; an empty second argument leaves the
        // command with no option.
        const QString command = QStringLiteral("'%1' %2 source.doc list.txt");
        // -q hides script's own messages, -e passes on the command's exit code, -c gives the
        // command, and /dev/null discards the typescript, so the progress text reaches this test
        // through script's standard output.
        const Result shown = run(script, {QStringLiteral("-qec"), command.arg(m_program, ""),
                                          QStringLiteral("/dev/null")});
        QCOMPARE(shown.exitCode, 0);
        QVERIFY2(shown.out.contains("2 of 2 names"), shown.out.constData());
        const Result quiet = run(script, {QStringLiteral("-qec"), command.arg(m_program, "--quiet"),
                                          QStringLiteral("/dev/null")});
        QCOMPARE(quiet.exitCode, 0);
        // With --quiet the progress line is gone, but the final summary still appears.
        QVERIFY(!quiet.out.contains("names"));
        QVERIFY(quiet.out.contains("Done. 2 copied, 0 failed."));
    }
};

// QTEST_GUILESS_MAIN builds a main() that uses a QCoreApplication and runs every private slot
// above in order.
QTEST_GUILESS_MAIN(BatchCommandLineTest)
#include "BatchCommandLineTest.moc"
