/*
 * Starts the built kelvarro-batch as a child process in a temporary folder, then checks its exit
 * code, both output streams byte for byte, and the folder's full listing afterwards. Before each
 * test function and each data row, init empties the folder and writes source.doc, whose content
 * every successful copy must then hold. Most checks are table-driven: a _data function adds rows
 * and its test fetches them, with Case bundling one run's inputs and expected outcome. Runs that
 * need resource limits, redirections, pipes, a terminal or dropped root rights go through /bin/sh,
 * script(1) or setpriv(1), skipping when script or setpriv is not found.
 */
#include "support/FileFixtures.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <cerrno>
#include <csignal>
#include <unistd.h>

using namespace fixtures;

namespace {

// One run of the program on a list, and all it should leave behind.
struct Case {
    // Defaults to the two files each test writes; a row that sets arguments replaces the whole
    // list, so it must name both paths again.
    QStringList arguments{"source.doc", "list.txt"};
    // Each entry is NAME=value, added to the inherited environment; run splits it at the first
    // '='.
    QStringList environment{};
    // Written to list.txt before the run, even when empty, and compared byte for byte afterwards
    // to show the run left it alone.
    QByteArray list{};
    QByteArray input{}; // standard input, when given
    // Expected exactly, as are out and err below; an empty byte array means that stream must stay
    // silent.
    int exitCode = 0;
    QByteArray out{}, err{};
    // Each name listed here must hold the source content after the run.
    QStringList written{};  // all that is new in the folder afterwards
    QByteArray report{};    // report.json, when written
    QStringList existing{}; // written with "old" before the run
    QStringList old{};      // holding "old" after it
};

// Last line on stderr of every usage error in these tests, after the specific message.
const QByteArray tryHelp = "Try 'kelvarro-batch --help' for more information.\n";

} // namespace

// Lets Case be a QTest column type, which addColumn<Case> and QFETCH(Case, ...) need.
Q_DECLARE_METATYPE(Case)

// Runs the built kelvarro-batch as a user's script would. What the copies do
// is the copier's and the run's tests' business; this one checks what the
// command line adds: arguments, exit codes, the two output streams.
class BatchCommandLineTest : public QObject {
    Q_OBJECT

    TempFolder m_dir;
    // Absolute path built in initTestCase from KELVARRO_BIN_DIR; every run below starts this
    // program or hands it to a wrapper.
    QString m_program;

    // exitCode starts at -1, a value no row expects, so a returned default Result fails the
    // exit-code compare.
    struct Result {
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
    };

    // Starts program in the test folder with the inherited environment plus the given entries,
    // feeds input on stdin and waits up to 60 seconds. A timeout or an abnormal exit, such as
    // death by a signal, returns a default Result so the caller's checks fail instead of hanging.
    Result run(const QString &program, const QStringList &arguments,
               const QStringList &environment = {}, const QByteArray &input = {})
    {
        QProcess process;
        process.setWorkingDirectory(m_dir.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Only the first '=' splits: "A=b=c" sets A to "b=c", and "VERSION_CONTROL=t" sets
        // VERSION_CONTROL to "t".
        for (const QString &entry : environment)
            env.insert(entry.section('=', 0, 0), entry.section('=', 1));
        process.setProcessEnvironment(env);
        process.start(program, arguments);
        if (!input.isEmpty())
            process.write(input);
        // Closed even with no input, so a program reading standard input sees end of file at once
        // instead of waiting out the timeout.
        process.closeWriteChannel();
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
            return {};
        return {process.exitCode(), process.readAllStandardOutput(),
                process.readAllStandardError()};
    }
    // Runs the program under test directly, with no wrapper; the usual path for table rows.
    Result batch(const QStringList &arguments, const QStringList &environment = {},
                 const QByteArray &input = {})
    {
        return run(m_program, arguments, environment, input);
    }
    // The program run by a shell command line, in which it is "$0".
    Result shell(const QString &command) { return run("/bin/sh", {"-c", command, m_program}); }
    // Everything in the folder: what was written and that nothing else was.
    QStringList entries() const
    {
        // Hidden names are included and . and .. left out; sorted by name, so callers compare
        // against a sorted list and any leftover scratch or stray file shows up.
        return QDir(m_dir.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

private slots:
    // Fails the whole suite at once, printing the path, when the binary is not where the variable
    // points.
    void initTestCase()
    {
        m_program = qEnvironmentVariable("KELVARRO_BIN_DIR") + QStringLiteral("/kelvarro-batch");
        QVERIFY2(QFile::exists(m_program), qPrintable(m_program));
    }
    // Runs before each test function and each of its data rows, so every run starts from a folder
    // holding only source.doc with "source content".
    void init()
    {
        m_dir.clear();
        m_dir.write("source.doc", "source content");
    }

    // Help and version win wherever they stand; misuse is named, with the
    // way to help.
    void usage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("text"); // starts stdout on success, is stderr if not
        const QByteArray usage = "usage: kelvarro-batch [OPTION]... [--] SOURCE LIST\n";
        // Help wins even after another option, after both paths, and beside an option that would
        // otherwise be refused.
        QTest::newRow("help") << QStringList{"--help"} << 0 << usage;
        QTest::newRow("-h after an option") << QStringList{"--dry-run", "-h"} << 0 << usage;
        QTest::newRow("help after the paths")
            << QStringList{"source.doc", "list.txt", "--help"} << 0 << usage;
        QTest::newRow("help beside an unknown option")
            << QStringList{"--fast", "--help"} << 0 << usage;
        // Only the program name and the space are fixed; the version number after them is not
        // checked.
        QTest::newRow("version") << QStringList{"--version"} << 0 << QByteArray("kelvarro-batch ");
        QTest::newRow("version after the paths")
            << QStringList{"source.doc", "list.txt", "--version"} << 0
            << QByteArray("kelvarro-batch ");
        // Misuse rows all expect 64, a code distinct from the 2 that later tests expect for files
        // that cannot be used.
        QTest::newRow("nothing") << QStringList{} << 64
                                 << "kelvarro-batch: missing SOURCE and LIST\n" + tryHelp;
        QTest::newRow("one path") << QStringList{"source.doc"} << 64
                                  << "kelvarro-batch: missing LIST after 'source.doc'\n" + tryHelp;
        QTest::newRow("three paths")
            << QStringList{"a", "b", "c"} << 64 << "kelvarro-batch: extra operand 'c'\n" + tryHelp;
        QTest::newRow("unknown option") << QStringList{"--fast", "source.doc", "list.txt"} << 64
                                        << "kelvarro-batch: unknown option '--fast'\n" + tryHelp;
        // -q is known, so of the bundled letters only x is named, alone with its dash.
        QTest::newRow("unknown short option") << QStringList{"-qx", "source.doc", "list.txt"} << 64
                                              << "kelvarro-batch: unknown option '-x'\n" + tryHelp;
        // Printed after an invalid or ambiguous backup value, whether it came from the option or
        // from VERSION_CONTROL.
        const QByteArray validControls = "Valid arguments are:\n  - 'none', 'off'\n  - 'simple', "
                                         "'never'\n  - 'existing', 'nil'\n  - 'numbered', 't'\n";
        QTest::newRow("unknown backup control")
            << QStringList{"--backup=later", "source.doc", "list.txt"} << 64
            << "kelvarro-batch: invalid argument 'later' for 'backup type'\n" + validControls +
                   tryHelp;
        // 'n' begins 'none', 'never', 'nil' and 'numbered', so it matches more than one word and
        // is refused as ambiguous.
        QTest::newRow("ambiguous backup control")
            << QStringList{"--backup=n", "source.doc", "list.txt"} << 64
            << "kelvarro-batch: ambiguous argument 'n' for 'backup type'\n" + validControls +
                   tryHelp;
        // -n and -S.old are bundled into one argument; the suffix counts as asking for backups, so
        // it clashes with no-clobber.
        QTest::newRow("backup with no-clobber")
            << QStringList{"-nS.old", "source.doc", "list.txt"} << 64
            << "kelvarro-batch: options --backup and --no-clobber are mutually exclusive\n" +
                   tryHelp;
        // 0 is below the allowed 1 to 64; the next row shows that a value that is no number at all
        // gets the same message.
        QTest::newRow("no jobs")
            << QStringList{"-j0", "source.doc", "list.txt"} << 64
            << "kelvarro-batch: --jobs needs a number from 1 to 64, not '0'\n" + tryHelp;
        QTest::newRow("jobs not a number")
            << QStringList{"--jobs=many", "source.doc", "list.txt"} << 64
            << "kelvarro-batch: --jobs needs a number from 1 to 64, not 'many'\n" + tryHelp;
        // --report as the last argument has nothing after it to take as its file, even though both
        // paths came before it.
        QTest::newRow("report without a file")
            << QStringList{"source.doc", "list.txt", "--report"} << 64
            << "kelvarro-batch: Missing value after '--report'.\n" + tryHelp;
    }
    void usage()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, text);
        const Result result = batch(arguments);
        QCOMPARE(result.exitCode, exitCode);
        if (exitCode == 0)
            QVERIFY2(result.out.startsWith(text), result.out.constData());
        else
            QCOMPARE(result.err, text);
        // Whichever stream the row does not describe must be empty: no stray stderr on success, no
        // stdout on misuse.
        QVERIFY((exitCode == 0 ? result.err : result.out).isEmpty());
        // Usage handling happens before any copy, so the folder still holds only what init wrote.
        QCOMPARE(entries(), QStringList{"source.doc"});
    }

    // A failed check writes its message to stderr and changes nothing; copy
    // failures are one line each on stderr; the summary, or in a dry run the
    // targets, go to stdout; the exit code says how the run went. Messages
    // name their file as a shell would read it back.
    void runsReportOnTheirStreams_data()
    {
        // Each row is one whole Case built with designated initializers that set only the fields
        // differing from its defaults; their order must follow the declaration order in Case.
        QTest::addColumn<Case>("run");
        const auto row = [](const char *name, const Case &run) { QTest::newRow(name) << run; };
        // A path of one space counts as no source given; it is quoted in the message because of
        // the space.
        row("no source",
            {.arguments = {" ", "list.txt"},
             .list = "target.doc\n",
             .exitCode = 2,
             .err = "kelvarro-batch: ' ': You forgot to input file to copy and rename.\n"});
        row("no list", {.arguments = {"source.doc", ""},
                        .list = "target.doc\n",
                        .exitCode = 2,
                        .err = "kelvarro-batch: '': You forgot to input text file to use.\n"});
        // A plain name is printed without quotes, unlike ' ' and 'my list'.
        row("source missing",
            {.arguments = {"gone.doc", "list.txt"},
             .list = "target.doc\n",
             .exitCode = 2,
             .err = "kelvarro-batch: gone.doc: File to copy and rename not found.\n"});
        row("list missing", {.arguments = {"source.doc", "my list"},
                             .list = "target.doc\n",
                             .exitCode = 2,
                             .err = "kelvarro-batch: 'my list': Text file to use not found.\n"});
        row("all copied", {.list = "one.doc\ntwo.doc\n",
                           .out = "Done. 2 copied, 0 failed.\n",
                           .written = {"one.doc", "two.doc"}});
        // missing/a.doc fails for want of its folder and source.doc is refused as a copy onto
        // itself; one failure is enough for exit code 1, and the messages keep the list's order.
        row("some failed",
            {.list = "missing/a.doc\nok.doc\nsource.doc\n",
             .exitCode = 1,
             .out = "Done. 1 copied, 2 failed.\n",
             .err = "kelvarro-batch: Cannot copy to 'missing/a.doc': No such file or directory\n"
                    "kelvarro-batch: Cannot copy to 'source.doc': it is the file being copied\n",
             .written = {"ok.doc"}});
        // Under the C locale the UTF-8 bytes in the list still become the file café.doc.
        row("any locale", {.environment = {"LC_ALL=C", "LANG=C"},
                           .list = "caf\xc3\xa9.doc\n",
                           .out = "Done. 1 copied, 0 failed.\n",
                           .written = {"café.doc"}});
        // Refused as the real run would refuse it, and counted so.
        row("dry run",
            {.arguments = {"--dry-run", "source.doc", "list.txt"},
             .list = "b.doc\n\n a.doc\nsub/c.doc\n",
             .exitCode = 1,
             .out = "b.doc\na.doc\n",
             .err = "kelvarro-batch: Cannot copy to 'sub/c.doc': No such file or directory\n"
                    "Dry run: 2 targets, nothing written.\n"});
        // The escape byte appears as a shell $'\033' piece between single-quoted parts, so the
        // message reads back in a shell as the real name.
        row("control characters quoted on stderr",
            {.list = "gone\x1b[2K/x.doc\n",
             .exitCode = 1,
             .out = "Done. 0 copied, 1 failed.\n",
             .err = "kelvarro-batch: Cannot copy to 'gone'$'\\033''[2K/x.doc': No such file or "
                    "directory\n"});
        // The three bytes of the override character appear as octal escapes inside the shell
        // quoting, never raw.
        row("bidirectional override quoted",
            {.list = "gone/\xe2\x80\xaeod.exe\n",
             .exitCode = 1,
             .out = "Done. 0 copied, 1 failed.\n",
             .err = "kelvarro-batch: Cannot copy to 'gone/'$'\\342\\200\\256''od.exe': No such "
                    "file or directory\n"});
        // A real line feed and a backslash and n no longer read the same.
        row("NUL-separated names taken as they are",
            {.arguments = {"-0", "source.doc", "list.txt"},
             .list = QByteArray(" a.doc\0b\r.doc\0\0gone/a\nb\0gone/a\\nb\0", 34),
             .exitCode = 1,
             .out = "Done. 2 copied, 2 failed.\n",
             .err = "kelvarro-batch: Cannot copy to 'gone/a'$'\\n''b': No such file or directory\n"
                    "kelvarro-batch: Cannot copy to 'gone/a\\nb': No such file or directory\n",
             .written = {" a.doc", "b\r.doc"}});
#ifdef Q_OS_LINUX
        // A name is bytes: those that are not UTF-8 are written as they are,
        // printed as they are, and quoted as bytes in messages.
        row("names that are not UTF-8 are their bytes",
            {.arguments = {"--dry-run", "source.doc", "list.txt"},
             .list = "t\xe9.doc\nsource.doc\xff\n",
             .out = "t\xe9.doc\nsource.doc\xff\n",
             .err = "Dry run: 2 targets, nothing written.\n"});
        // The lone \xff byte is quoted as octal \377 while the rest of the name stays in single
        // quotes.
        row("a name that is not UTF-8 quoted as bytes",
            {.list = "gone\xff/x\n",
             .exitCode = 1,
             .out = "Done. 0 copied, 1 failed.\n",
             .err = "kelvarro-batch: Cannot copy to 'gone'$'\\377''/x': No such file or "
                    "directory\n"});
#endif
        // Through QProcess, standard output is a pipe, not a terminal, so the escape byte is
        // printed raw; dryRunNamesAreQuotedOnATerminal covers the quoted case.
        row("dry-run names whole when not on a terminal",
            {.arguments = {"--dry-run", "source.doc", "list.txt"},
             .list = "a\x1b.doc\n",
             .out = "a\x1b.doc\n",
             .err = "Dry run: 1 targets, nothing written.\n"});
        // With -q and no failure both streams stay empty; the next row shows that a failure still
        // brings the summary back.
        row("quiet says nothing when all went well", {.arguments = {"-q", "source.doc", "list.txt"},
                                                      .list = "a.doc\n",
                                                      .written = {"a.doc"}});
        row("quiet still counts failures",
            {.arguments = {"--quiet", "source.doc", "list.txt"},
             .list = "gone/a.doc\n",
             .exitCode = 1,
             .out = "Done. 0 copied, 1 failed.\n",
             .err = "kelvarro-batch: Cannot copy to 'gone/a.doc': No such file or directory\n"});
        // -v after SOURCE shows options may follow operands; names are quoted as a shell needs
        // them: single quotes around a space, double quotes around an apostrophe, none for c.doc.
        row("verbose names each copy",
            {.arguments = {"source.doc", "-v", "list.txt"},
             .list = "a b.doc\nit's.doc\nc.doc\n",
             .out = "'a b.doc'\n\"it's.doc\"\nc.doc\nDone. 3 copied, 0 failed.\n",
             .written = {"a b.doc", "c.doc", "it's.doc"}});
        // A LIST of - reads the list from standard input, here the Case's input bytes.
        row("list from standard input", {.arguments = {"source.doc", "-"},
                                         .input = "a.doc\n",
                                         .out = "Done. 1 copied, 0 failed.\n",
                                         .written = {"a.doc"}});
        // ./- names a file called -, which does not exist, so the given input is never read and
        // the run stops with exit 2.
        row("a file named - by its path",
            {.arguments = {"source.doc", "./-"},
             .input = "a.doc\n",
             .exitCode = 2,
             .err = "kelvarro-batch: ./-: Text file to use not found.\n"});
        // Standard output then holds the report alone; lines count blank ones.
        row("report on standard output",
            {.arguments = {"--report=-", "-v", "source.doc", "list.txt"},
             .list = "\na.doc\n\ngone/b\x01.doc\n",
             .exitCode = 1,
             .out = "{\"line\": 2, \"target\": \"a.doc\", \"status\": \"copied\"}\n"
                    "{\"line\": 4, \"target\": \"gone/b\\u0001.doc\", \"status\": \"failed\", "
                    "\"reason\": \"No such file or directory\"}\n",
             .err = "kelvarro-batch: Cannot copy to 'gone/b'$'\\001''.doc': No such file or "
                    "directory\nDone. 1 copied, 1 failed.\n",
             .written = {"a.doc"}});
        // The report goes to report.json, so this row sets report; the name's double quote and
        // backslash are JSON-escaped there, while stdout keeps the raw name.
        row("report of a dry run",
            {.arguments = {"--dry-run", "--report", "report.json", "source.doc", "list.txt"},
             .list = "a\"\\.doc\n",
             .out = "a\"\\.doc\n",
             .err = "Dry run: 1 targets, nothing written.\n",
             .report =
                 "{\"line\": 1, \"target\": \"a\\\"\\\\.doc\", \"status\": \"would copy\"}\n"});
        // A name listed twice is skipped the second time: the first made it.
        row("no-clobber leaves existing targets", {.arguments = {"-n", "source.doc", "list.txt"},
                                                   .list = "list.txt\na.doc\na.doc\n",
                                                   .out = "Done. 1 copied, 2 skipped, 0 failed.\n",
                                                   .written = {"a.doc"}});
        // list.txt exists and is skipped with its reason, while a.doc would be copied; the dry-run
        // summary counts one target and one skipped.
        row("no-clobber in a dry run",
            {.arguments = {"--no-clobber", "--dry-run", "--report=-", "source.doc", "list.txt"},
             .list = "list.txt\na.doc\n",
             .out = "{\"line\": 1, \"target\": \"list.txt\", \"status\": \"skipped\", "
                    "\"reason\": \"it exists\"}\n"
                    "{\"line\": 2, \"target\": \"a.doc\", \"status\": \"would copy\"}\n",
             .err = "Dry run: 1 targets, 1 skipped, nothing written.\n"});
        // The old file is kept, named as cp names it; the option beats the
        // environment, which beats the default.
        row("backup numbered after the highest",
            {.arguments = {"--backup=numbered", "source.doc", "list.txt"},
             .list = "a.doc\na.doc\n",
             .out = "Done. 2 copied, 0 failed.\n",
             .written = {"a.doc", "a.doc.~11~"},
             .existing = {"a.doc", "a.doc.~9~", "a.doc.~x~"},
             .old = {"a.doc.~10~", "a.doc.~9~", "a.doc.~x~"}});
        // a.doc has no numbered backups, so it takes SIMPLE_BACKUP_SUFFIX and becomes a.doc.bak;
        // b.doc has ~9~, so its old content goes to b.doc.~10~; new.doc has nothing to back up.
        row("backup by default numbered where numbered ones exist, else simple",
            {.arguments = {"-b", "source.doc", "list.txt"},
             .environment = {"SIMPLE_BACKUP_SUFFIX=.bak"},
             .list = "a.doc\nb.doc\nnew.doc\n",
             .out = "Done. 3 copied, 0 failed.\n",
             .written = {"a.doc", "b.doc", "new.doc"},
             .existing = {"a.doc", "b.doc", "b.doc.~9~"},
             .old = {"a.doc.bak", "b.doc.~10~", "b.doc.~9~"}});
        // VERSION_CONTROL=t asks for numbered backups, and a file with none yet gets number 1.
        row("backup control from the environment",
            {.arguments = {"--backup", "source.doc", "list.txt"},
             .environment = {"VERSION_CONTROL=t"},
             .list = "a.doc\n",
             .out = "Done. 1 copied, 0 failed.\n",
             .written = {"a.doc"},
             .existing = {"a.doc"},
             .old = {"a.doc.~1~"}});
        // 'nev' is taken as 'never', listed beside 'simple', and -S .bak wins over
        // SIMPLE_BACKUP_SUFFIX=.env, so neither environment value is used.
        row("backup option beats the environment",
            {.arguments = {"--backup=nev", "-S", ".bak", "source.doc", "list.txt"},
             .environment = {"VERSION_CONTROL=numbered", "SIMPLE_BACKUP_SUFFIX=.env"},
             .list = "a.doc\n",
             .out = "Done. 1 copied, 0 failed.\n",
             .written = {"a.doc"},
             .existing = {"a.doc"},
             .old = {"a.doc.bak"}});
        // -S with an empty value falls back to the default ~ suffix, not to the environment's
        // .env.
        row("an empty suffix is the default one",
            {.arguments = {"-S", "", "source.doc", "list.txt"},
             .environment = {"SIMPLE_BACKUP_SUFFIX=.env"},
             .list = "a.doc\n",
             .out = "Done. 1 copied, 0 failed.\n",
             .written = {"a.doc"},
             .existing = {"a.doc"},
             .old = {"a.doc~"}});
        // With backups off the existing a.doc is overwritten, so it appears in written, not old,
        // and no backup file is expected.
        row("backup control none", {.arguments = {"--backup=off", "source.doc", "list.txt"},
                                    .list = "a.doc\n",
                                    .out = "Done. 1 copied, 0 failed.\n",
                                    .written = {"a.doc"},
                                    .existing = {"a.doc"}});
        // With -b the environment value is checked and refused with exit 64, naming
        // $VERSION_CONTROL; nothing is copied, so a.doc still holds old.
        row("unknown backup control in the environment",
            {.arguments = {"-b", "source.doc", "list.txt"},
             .environment = {"VERSION_CONTROL=later"},
             .list = "a.doc\n",
             .exitCode = 64,
             .err = "kelvarro-batch: invalid argument 'later' for '$VERSION_CONTROL'\nValid "
                    "arguments are:\n  - 'none', 'off'\n  - 'simple', 'never'\n  - 'existing', "
                    "'nil'\n  - 'numbered', 't'\n" +
                    tryHelp,
             .existing = {"a.doc"},
             .old = {"a.doc"}});
        // With suffix .doc the backup of target source would be source.doc, the file being copied,
        // so the target is left as it was and counted as failed.
        row("backup that would replace the source",
            {.arguments = {"-S.doc", "source.doc", "list.txt"},
             .list = "source\n",
             .exitCode = 1,
             .out = "Done. 0 copied, 1 failed.\n",
             .err = "kelvarro-batch: Cannot copy to 'source': its backup would replace the file "
                    "being copied\n",
             .existing = {"source"},
             .old = {"source"}});
        // The second a.doc is expected to back up as ~2~, so a dry run counts the backup it would
        // have made for the first; nothing changes on disk.
        row("backup in a dry run",
            {.arguments = {"--dry-run", "--backup=t", "source.doc", "list.txt"},
             .list = "a.doc\nnew.doc\na.doc\n",
             .out = "a.doc\nnew.doc\na.doc\n",
             .err = "kelvarro-batch: would back up 'a.doc' as 'a.doc.~1~'\n"
                    "kelvarro-batch: would back up 'a.doc' as 'a.doc.~2~'\n"
                    "Dry run: 3 targets, nothing written.\n",
             .existing = {"a.doc"},
             .old = {"a.doc"}});
        // Writing the report over the list is refused before any copy with exit 2, and the test
        // then checks list.txt is unchanged.
        row("report never replaces the list",
            {.arguments = {"--report=list.txt", "source.doc", "list.txt"},
             .list = "a.doc\n",
             .exitCode = 2,
             .err = "kelvarro-batch: Cannot write 'list.txt': it is the list being read\n"});
        // /proc files claim a size of 0; the list is read to its end.
        row("list under /proc", {.arguments = {"--dry-run", "source.doc", "/proc/self/comm"},
                                 .out = "kelvarro-batch\n",
                                 .err = "Dry run: 1 targets, nothing written.\n"});
    }
    void runsReportOnTheirStreams()
    {
        QFETCH(Case, run);
        // Written for every row, so rows about other missing or odd paths still find the usual
        // list present.
        m_dir.write("list.txt", run.list);
        // Each pre-existing name gets the content old, which lets later checks tell kept files
        // from copies.
        for (const QString &name : run.existing)
            m_dir.write(name, "old");
        const Result result = batch(run.arguments, run.environment, run.input);
        QCOMPARE(result.exitCode, run.exitCode);
        QCOMPARE(result.out, run.out);
        QCOMPARE(result.err, run.err);
        // source.doc is checked too: whatever the run did, the file being copied must keep its
        // content.
        for (const QString &name : run.written + QStringList{"source.doc"})
            QCOMPARE(m_dir.read(name), QByteArray("source content"));
        QCOMPARE(m_dir.read("list.txt"), run.list);
        for (const QString &name : run.old)
            QCOMPARE(m_dir.read(name), QByteArray("old"));
        // Each existing name must show up again in written or old, or the listing compare fails.
        // In the numbered-backup row, a.doc.~9~ and a.doc.~x~ stay old, the first copy moves the
        // old a.doc to a.doc.~10~, and the second copy moves the first copy to a.doc.~11~, which
        // therefore holds the source content.
        QStringList all = run.written + run.old + QStringList{"list.txt", "source.doc"};
        // report.json is expected, and added to the listing, only when the row gives its content.
        if (!run.report.isEmpty()) {
            QCOMPARE(m_dir.read("report.json"), run.report);
            all << "report.json";
        }
        // Sorted so it matches entries(), which lists by name.
        all.sort();
        QCOMPARE(entries(), all);
    }

    // A stop request ends the run at a copy boundary, says what was done
    // and leaves nothing half made. The child raises the signal blocked
    // before it starts the program; a pending signal survives exec, so the
    // program takes it as soon as it watches for it, before the first copy.
    void stopRequestEndsTheRunCleanly_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<QString>("option");
        // Three stop signals with the plain summary, then SIGTERM in a dry run and with a report
        // on stdout, to see where the summary goes in each mode.
        QTest::newRow("SIGINT") << SIGINT << "";
        QTest::newRow("SIGTERM") << SIGTERM << "";
        QTest::newRow("SIGHUP") << SIGHUP << "";
        QTest::newRow("SIGTERM, dry run") << SIGTERM << "--dry-run";
        QTest::newRow("SIGTERM, report") << SIGTERM << "--report=-";
    }
    void stopRequestEndsTheRunCleanly()
    {
        QFETCH(int, signal);
        QFETCH(QString, option);
        m_dir.write("list.txt", "a.doc\nb.doc\nc.doc\n");
        QProcess process;
        process.setWorkingDirectory(m_dir.path());
        process.setChildProcessModifier([signal] {
            sigset_t blocked;
            sigemptyset(&blocked);
            sigaddset(&blocked, signal);
            // Blocking must come before raise, or the signal's default action would end the child
            // before it starts the program.
            sigprocmask(SIG_BLOCK, &blocked, nullptr);
            raise(signal);
        });
        // filter drops the empty option in the plain rows, so no empty argument reaches the
        // program to be taken as a path.
        process.start(m_program, QStringList{option, "source.doc", "list.txt"}.filter(
                                     QRegularExpression(".")));
        QVERIFY(process.waitForFinished(60000));
        // A real death by signal would fail here: the program must catch the signal and exit by
        // itself.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        // 128 plus the signal number, as a shell reports a death by that signal: SIGINT, signal 2,
        // gives 130.
        QCOMPARE(process.exitCode(), 128 + signal);
        // Standard output holds the report, then, complete.
        QByteArray report;
        // Line numbers come from the newlines already in report, giving 1, 2 and 3; every name is
        // not attempted because the stop came first.
        for (const char *name : {"a.doc", "b.doc", "c.doc"})
            report += QStringLiteral(
                          "{\"line\": %1, \"target\": \"%2\", \"status\": \"not attempted\"}\n")
                          .arg(report.count('\n') + 1)
                          .arg(name)
                          .toUtf8();
        const QByteArray said = "Interrupted. 0 copied, 0 failed, 3 not attempted.\n";
        // Plain runs put the summary on stdout; a dry run leaves stdout empty, since no name was
        // reached, and a report run leaves it to the report; in both of those the summary moves to
        // stderr.
        QCOMPARE(process.readAllStandardOutput(), option.isEmpty()         ? said
                                                  : option == "--report=-" ? report
                                                                           : QByteArray());
        QCOMPARE(process.readAllStandardError(), option.isEmpty() ? QByteArray() : said);
        // No target and no scratch file remain: only what the test wrote.
        QCOMPARE(entries(), QStringList({"list.txt", "source.doc"}));
    }

    // On the command line a path means that file: no wildcards, and a
    // leading dot is part of the name.
    void typedPathsAreTakenLiterally_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("err");
        const QByteArray me = "kelvarro-batch: ";
        // l*.txt would match list.txt if expanded, yet it is looked up as a name and quoted in the
        // message.
        QTest::newRow("list as a pattern") << QStringList{"source.doc", "l*.txt"} << 2
                                           << me + "'l*.txt': Text file to use not found.\n";
        QTest::newRow("source as a pattern")
            << QStringList{"sou?ce.doc", "list.txt"} << 2
            << me + "'sou?ce.doc': File to copy and rename not found.\n";
        // A leading dot is part of the name, both bare and after ./; this is the only row that
        // succeeds, and so the only one where target.doc may appear.
        QTest::newRow("dot names") << QStringList{".src", "./.list"} << 0 << QByteArray();
        QTest::newRow("list is a folder")
            << QStringList{"source.doc", "."} << 2 << me + "Cannot read '.': Is a directory\n";
        // /dev/null is refused both ways, with different wording: as a list it is a device, as a
        // source it is not a regular file.
        QTest::newRow("list is a device") << QStringList{"source.doc", "/dev/null"} << 2
                                          << me + "Cannot read '/dev/null': it is a device\n";
        QTest::newRow("source is a folder")
            << QStringList{"..", "list.txt"} << 2 << me + "Cannot read '..': Is a directory\n";
        QTest::newRow("source is a device")
            << QStringList{"/dev/null", "list.txt"} << 2
            << me + "Cannot read '/dev/null': it is not a regular file\n";
    }
    void typedPathsAreTakenLiterally()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, err);
        m_dir.write("list.txt", "target.doc\n");
        // Both dot files exist for the dot names row; the other rows never name them.
        m_dir.write(".list", "target.doc\n");
        m_dir.write(".src", "source content");
        const Result result = batch(arguments);
        QCOMPARE(result.exitCode, exitCode);
        QCOMPARE(result.err, err);
        // target.doc must exist exactly when the run succeeded.
        QCOMPARE(QFileInfo::exists(m_dir.at("target.doc")), exitCode == 0);
    }

    // A SOURCE or LIST that cannot be read is unusable: said before anything
    // is written, with the reason.
    void unreadableSourceOrListIsUnusable_data()
    {
        QTest::addColumn<QString>("unreadable");
        QTest::newRow("list") << "list.txt";
        QTest::newRow("source") << "source.doc";
    }
    void unreadableSourceOrListIsUnusable()
    {
        QFETCH(QString, unreadable);
        m_dir.write("list.txt", "target.doc\n");
        // Mode 0 takes every permission away from the file, so reading it fails for any user but
        // root.
        QCOMPARE(::chmod(path8(m_dir.at(unreadable)).constData(), 0), 0);
        QString program = m_program;
        QStringList arguments{"source.doc", "list.txt"};
        if (::geteuid() == 0) { // root reads anything: run as nobody
            // 0707 lets others, the user the program will run as, enter the folder root created
            // and read the other file.
            QCOMPARE(::chmod(path8(m_dir.path()).constData(), 0707), 0);
            // setpriv runs the program as user and group 65534 with no supplementary groups, so no
            // group right opens the file either.
            arguments = QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", m_program} +
                        arguments;
            program = QStandardPaths::findExecutable("setpriv");
            if (program.isEmpty())
                QSKIP("no setpriv(1) to drop root's rights");
        }
        // run rather than batch, since program may now be setpriv with the real program among its
        // arguments.
        const Result result = run(program, arguments);
        QCOMPARE(result.exitCode, 2);
        QCOMPARE(result.out, QByteArray());
        // The message names the file as typed and gives the system's reason; nothing reaches
        // stdout.
        QCOMPARE(result.err,
                 "kelvarro-batch: Cannot read '" + unreadable.toUtf8() + "': Permission denied\n");
        QCOMPARE(entries(), QStringList({"list.txt", "source.doc"}));
    }

    // Reports show a name whole; one longer than any path can be, only the
    // beginning the run kept of it.
    void longNamesAreShownWhole()
    {
        // huge names a folder a million bytes long; long1000 one of 1000 bytes, which is still
        // expected whole.
        const QByteArray huge(1000000, 'a'), long1000(1000, 'b');
        m_dir.write("list.txt", huge + "/x.doc\n" + long1000 + "/x.doc\n");
        const Result result = batch({"source.doc", "list.txt"});
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.out, QByteArray("Done. 0 copied, 2 failed.\n"));
        const QList<QByteArray> lines = result.err.split('\n');
        // Two message lines plus the empty piece after the final newline.
        QCOMPARE(lines.size(), 3);
        // The huge name is kept to its first 200 bytes and an ellipsis, holding the whole line
        // under 400 bytes.
        QVERIFY2(lines[0].startsWith("kelvarro-batch: Cannot copy to '" + huge.left(200) +
                                     "\u2026': ") &&
                     lines[0].size() < 400,
                 lines[0].left(400).constData());
        QVERIFY2(lines[1].startsWith("kelvarro-batch: Cannot copy to '" + long1000 + "/x.doc': "),
                 lines[1].constData());
    }

    void runningOutOfMemoryIsAFailure()
    {
#if defined(__SANITIZE_ADDRESS__)
        // ulimit -v would leave AddressSanitizer too little address space, so the test cannot run
        // under it.
        QSKIP("AddressSanitizer needs more address space than ulimit -v leaves");
#endif
        QFile list(m_dir.write("list.txt", "target.doc\n"));
        // 1 << 30 bytes is 1 GiB of list, far more than the address space allowed below.
        QVERIFY(list.resize(qint64(1) << 30)); // sparse: costs no disk
        // ulimit -v counts kilobytes, so 300000 is about 293 MiB; reading the whole list must then
        // fail, and the run reports it as one failure with exit 1 instead of crashing.
        const Result result = shell("ulimit -v 300000; exec \"$0\" source.doc list.txt");
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.out, QByteArray("Done. 0 copied, 1 failed.\n"));
        QCOMPARE(result.err, QByteArray("kelvarro-batch: Cannot read 'list.txt': out of memory\n"));
        // The failed read writes nothing, not even a partial target.
        QCOMPARE(entries(), QStringList({"list.txt", "source.doc"}));
    }

    void outputThatCannotBeWrittenIsAFailure()
    {
        if (!QFileInfo::exists("/dev/full"))
            QSKIP("no /dev/full here");
        m_dir.write("list.txt", "a.doc\n");
        // Every write to /dev/full fails, so the dry run cannot print its names; the program must
        // notice, say so on stderr and exit 1.
        const Result result = shell("exec \"$0\" --dry-run source.doc list.txt >/dev/full");
        QCOMPARE(result.exitCode, 1);
        QVERIFY(result.err.contains("cannot write to standard output"));
    }

    void fileSizeLimitFailsTheCopyNotTheRun()
    {
        // A 1 MiB source, well over the 64 KiB limit set below.
        m_dir.write("big.doc", QByteArray(1 << 20, 'x'));
        m_dir.write("old.doc", "old content");
        m_dir.write("list.txt", "old.doc\nnew.doc\n");
        // ulimit -f counts 1024-byte blocks.
        const Result result = shell("ulimit -f 64; exec \"$0\" big.doc list.txt");
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.out, QByteArray("Done. 0 copied, 2 failed.\n"));
        // The system's own wording for EFBIG, so the expected text follows the platform's error
        // strings.
        const QByteArray tooLarge = qt_error_string(EFBIG).toLocal8Bit();
        QCOMPARE(result.err, "kelvarro-batch: Cannot copy to 'old.doc': " + tooLarge +
                                 "\nkelvarro-batch: Cannot copy to 'new.doc': " + tooLarge + '\n');
        // The existing target keeps its old content though the copy over it failed.
        QCOMPARE(m_dir.read("old.doc"), QByteArray("old content"));
        // No new file, no scratch file left behind.
        QCOMPARE(entries(), QStringList({"big.doc", "list.txt", "old.doc", "source.doc"}));
    }

    void progressShowsOnATerminalOnly()
    {
        const QString script = QStandardPaths::findExecutable("script");
        if (script.isEmpty())
            QSKIP("no script(1) to give the program a terminal");
        m_dir.write("list.txt", "a.doc\nb.doc\n");
        const QString command = QStringLiteral("'%1' %2 source.doc list.txt");
        // script -q -e -c runs the command on a new terminal, passes its exit code back, and
        // writes its transcript to /dev/null so nothing lands in the folder; the program's output
        // arrives on script's stdout.
        const Result shown = run(script, {"-qec", command.arg(m_program, ""), "/dev/null"});
        QCOMPARE(shown.exitCode, 0);
        // Progress text is only searched for, since terminal control bytes surround it.
        QVERIFY2(shown.out.contains("2 of 2 names"), shown.out.constData());
        // --quiet hides progress, and with no failure the summary too, so nothing at all comes
        // through the terminal.
        const Result quiet = run(script, {"-qec", command.arg(m_program, "--quiet"), "/dev/null"});
        QCOMPARE(quiet.exitCode, 0);
        QCOMPARE(quiet.out, QByteArray());
        // A dry run's names stand on lines of their own, not after the
        // progress line: each line as the terminal shows it, after its last
        // carriage return.
        const Result dry = run(script, {"-qec", command.arg(m_program, "--dry-run"), "/dev/null"});
        QStringList lines;
        // The terminal turns each \n into \r\n; the trailing \r is dropped, then only what follows
        // the last \r is kept, with each \x1b[K sequence removed.
        for (QByteArray line : dry.out.split('\n')) {
            line.chop(line.endsWith('\r') ? 1 : 0);
            lines << QString::fromUtf8(line.mid(line.lastIndexOf('\r') + 1).replace("\x1b[K", ""));
        }
        QVERIFY2(lines.contains("a.doc") && lines.contains("b.doc"), dry.out.constData());
    }

    void dryRunNamesAreQuotedOnATerminal()
    {
        const QString script = QStandardPaths::findExecutable("script");
        if (script.isEmpty())
            QSKIP("no script(1) to give the program a terminal");
        // The name holds an escape byte, which must not reach the terminal raw.
        m_dir.write("list.txt", "a\x1b[2Kb.doc\n");
        const QString command = QStringLiteral("'%1' --quiet --dry-run source.doc list.txt");
        const Result shown = run(script, {"-qec", command.arg(m_program), "/dev/null"});
        QCOMPARE(shown.exitCode, 0);
        // On a terminal the name is quoted as in error messages, and the line ends in \r\n from
        // the terminal's output translation.
        QVERIFY2(shown.out.startsWith("'a'$'\\033''[2Kb.doc'\r\n"), shown.out.constData());
        // --quiet keeps progress off, so no escape byte of any kind may appear in the output.
        QVERIFY(!shown.out.contains('\x1b'));
    }
    // A closed standard output ends the run at the next copy boundary, as
    // SIGPIPE would end the program: not after every name.
    void closedOutputEndsTheRun_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QByteArray>("firstLine");
        QTest::newRow("names") << "" << QByteArray("name0.doc\n");
        // A report on stdout must stop the same way as the plain list of names.
        QTest::newRow("report") << "--report=-"
                                << QByteArray("{\"line\": 1, \"target\": \"name0.doc\", "
                                              "\"status\": \"would copy\"}\n");
    }
    void closedOutputEndsTheRun()
    {
        QFETCH(QString, option);
        QFETCH(QByteArray, firstLine);
        QByteArray list;
        // 200000 names make megabytes of output, far more than a pipe holds, so head exits long
        // before the program finishes.
        for (int i = 0; i < 200000; ++i)
            list += "name" + QByteArray::number(i) + ".doc\n";
        m_dir.write("list.txt", list);
        // The braces keep the program's own exit status, which the pipeline would lose to head's,
        // by writing $? to the file status in the test folder.
        const Result result = shell(QStringLiteral("{ \"$0\" --dry-run %1 source.doc list.txt; "
                                                   "echo $? >status; } | head -n 1")
                                        .arg(option));
        QCOMPARE(result.out, firstLine);
        // 141 is 128 plus SIGPIPE's number, what a shell shows for a process killed by SIGPIPE.
        QCOMPARE(m_dir.read("status"), QByteArray("141\n"));
        // Stopping before the end leaves names not attempted, so the summary must report some, not
        // zero.
        QVERIFY2(result.err.startsWith("Interrupted. ") && !result.err.contains(" 0 not attempted"),
                 result.err.constData());
    }

    // A FIFO is read as a stream, from a writer that comes after the
    // program has started; a standard input that is a folder is refused.
    void listFromAFifoIsReadAsAStream()
    {
        // A named pipe, readable and writable by its owner only, used as the LIST.
        QCOMPARE(::mkfifo(path8(m_dir.at("fifo")).constData(), 0600), 0);
        QProcess process;
        process.setWorkingDirectory(m_dir.path());
        process.start(m_program, {"source.doc", "fifo"});
        QVERIFY(process.waitForStarted());
        QFile fifo(m_dir.at("fifo")); // opens once the program reads
        // Opening for writing blocks until the program has opened the pipe for reading, so the
        // write below cannot be lost.
        QVERIFY(fifo.open(QIODevice::WriteOnly));
        QCOMPARE(fifo.write("a.doc\nb.doc\n"), 12);
        // Closing the only writer gives the program end of file, ending its list after two names.
        fifo.close();
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.readAllStandardOutput(), QByteArray("Done. 2 copied, 0 failed.\n"));
        QCOMPARE(process.exitCode(), 0);
        // The shell opens the current folder as standard input; the program must refuse it, naming
        // it '-', with exit 2.
        const Result folder = shell("exec \"$0\" source.doc - <.");
        QCOMPARE(folder.exitCode, 2);
        QCOMPARE(folder.err, QByteArray("kelvarro-batch: Cannot read '-': Is a directory\n"));
    }
};

// Builds main with a QCoreApplication and no GUI, running every private slot as a test.
QTEST_GUILESS_MAIN(BatchCommandLineTest)
#include "BatchCommandLineTest.moc"
