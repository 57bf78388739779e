/*
 * Turns the batch tool's arguments into BatchOptions and holds its usage and help text.
 * ParseBatchOptions first pulls --backup's value off with takeBackupControl, lets
 * QCommandLineParser read the rest, then checks in a fixed order: help, version, unknown options,
 * parser errors, the two paths, then each option's value. Any problem gives an options value whose
 * action is Misuse and whose misuse field holds the message; BatchHelp joins the usage and the
 * help text.
 */
#include "cli/BatchOptions.h"

#include "cli/BackupOption.h"
#include "cli/ShellQuote.h"

#include <QCommandLineParser>

namespace {

// The one source of the usage and the options: a test holds the README, the
// manual page and the shell completion to it.
const char Usage[] = "usage: kelvarro-batch [OPTION]... [--] SOURCE LIST\n"
                     "       kelvarro-batch --help | --version\n";

// Read with fromLatin1, so the text must keep to characters that one byte each spells in Latin-1.
const char Help[] =
    "Copies SOURCE once to every name listed in LIST, one name per line.\n"
    "\n"
    "SOURCE and LIST are taken exactly as given: readable regular files by\n"
    "those names (no wildcards). LIST may also be a pipe or FIFO, read to its\n"
    "end, and - reads it from standard input. LIST is ANSI (the system's\n"
    "encoding), UTF-8 (after the UTF-8 mark, or well-formed beyond ASCII), or\n"
    "UTF-16 text. Carriage returns are dropped, spaces around a name are\n"
    "trimmed and blank lines are skipped.\n"
    "A bare name is written in the current folder; an existing file is replaced.\n"
    "A failing copy is reported and the run goes on with the next name.\n"
    "Names are written in the system's encoding; on Windows as they are to\n"
    "a console, to a pipe in the console's output code page (chcp) when there\n"
    "is a console, else as UTF-8. Messages show names quoted as a shell would\n"
    "read them.\n"
    "\n"
    "Options:\n"
    "      --dry-run        print every target that would be written; write nothing\n"
    "  -n, --no-clobber     leave an existing target as it is, counted as skipped\n"
    "  -b, --backup[=CONTROL]  keep a replaced target's old file under a backup\n"
    "                       name, by CONTROL (else $VERSION_CONTROL): none or off\n"
    "                       (no backups), numbered or t (NAME.~N~), existing or\n"
    "                       nil (numbered where such backups exist, else simple;\n"
    "                       the default), simple or never (NAME~)\n"
    "  -S, --suffix=SUFFIX  the simple backups' suffix (else $SIMPLE_BACKUP_SUFFIX,\n"
    "                       else ~); implies --backup\n"
    "  -q, --quiet          no progress display, and no summary when all went well\n"
    "  -v, --verbose        print each name as it is copied\n"
    "  -0, --null           LIST's names end at NUL bytes and are taken as they are\n"
    "  -j, --jobs=N         make up to N copies side by side where targets are on\n"
    "                       a file server (network share, FUSE); default 8, and\n"
    "                       1 copies one at a time. Reports keep LIST's order\n"
    "      --report=FILE    write one JSON object per name to FILE, - for\n"
    "                       standard output (which then holds only the report)\n"
    "      --               end of options: SOURCE may then begin with a dash\n"
    "  -h, --help           show this text\n"
    "      --version        show the version\n"
    "\n"
    "Exit status: 0 all copied, 1 some copies failed or memory ran out,\n"
    "2 SOURCE, LIST or the report not usable (nothing changed), 64 bad usage,\n"
    "128+N stopped by signal N (INT, TERM, HUP) at a copy boundary, 141 when\n"
    "standard output was closed, as SIGPIPE would.\n";

// Only action and misuse are set; every other field keeps its default, so callers must look at
// action first.
BatchOptions misuse(const QString &why)
{
    BatchOptions options;
    options.action = BatchOptions::Action::Misuse;
    options.misuse = why;
    return options;
}

// Takes --backup's value off its option: Qt's parser has no optional values.
// Empty where --backup had none; the last value given counts, as in cp.
QString takeBackupControl(QStringList &arguments)
{
    QString control;
    // Stops at "--", so an operand after it is left alone; the value after --report, --suffix or a
    // short cluster whose first S ends it, as in -nS, is skipped, so a value such as --backup=x
    // given to -S is not taken for the option.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument == QLatin1String("--"))
            break;
        // The value of an option that takes one is no option.
        const bool shortOptions =
            argument.startsWith(u'-') && !argument.startsWith(QLatin1String("--"));
        if (argument == QLatin1String("--report") || argument == QLatin1String("--suffix") ||
            (shortOptions && argument.indexOf(u'S') == argument.size() - 1))
            ++i;
        else if (argument.startsWith(QLatin1String("--backup="))) {
            // Nine is the length of "--backup=": --backup=numbered leaves numbered here and puts a
            // bare --backup back for the parser, which knows it only as a flag.
            control = argument.mid(9);
            arguments[i] = QStringLiteral("--backup");
        }
    }
    return control;
}

bool asksForHelp(const QStringList &arguments)
{
#ifdef Q_OS_WIN
    // Windows programs take /? for help; only before "--", where it is no path.
    for (const QString &argument : arguments) {
        if (argument == QLatin1String("--"))
            break;
        // After "--", /? is left as an operand, as a path may be.
        if (argument == QLatin1String("/?"))
            return true;
    }
#else
    Q_UNUSED(arguments);
#endif
    return false;
}

} // namespace

BatchOptions ParseBatchOptions(const QStringList &givenArguments)
{
    // A copy, since takeBackupControl rewrites --backup=CONTROL in place.
    QStringList arguments = givenArguments;
    const QString backupControl = takeBackupControl(arguments);
    QCommandLineParser parser;
    const auto names = [](const char *shortName, const char *longName) {
        return QStringList{QLatin1String(shortName), QLatin1String(longName)};
    };
    const QCommandLineOption help(names("h", "help")), version(QStringLiteral("version")),
        dryRun(QStringLiteral("dry-run")), noClobber(names("n", "no-clobber")),
        backup(names("b", "backup")),
        suffix(names("S", "suffix"), QString(), QStringLiteral("SUFFIX")),
        quiet(names("q", "quiet")), verbose(names("v", "verbose")), null(names("0", "null")),
        report(QStringLiteral("report"), QString(), QStringLiteral("FILE")),
        jobs(names("j", "jobs"), QString(), QStringLiteral("N"));
    parser.addOptions(
        {help, version, dryRun, noClobber, backup, suffix, quiet, verbose, null, report, jobs});
    // The parser wants the program's name first.
    const bool parsed = parser.parse(QStringList{QStringLiteral("kelvarro-batch")} + arguments);
    BatchOptions options;
    // Help and version are checked before unknown options and parse errors, so they win wherever
    // the parser still marks them set.
    if (parser.isSet(help) || asksForHelp(arguments)) {
        options.action = BatchOptions::Action::Help;
        return options;
    }
    if (parser.isSet(version)) {
        options.action = BatchOptions::Action::Version;
        return options;
    }
    // Checked before parsed, since the parser also fails on an unknown option; this words the
    // message itself, a one-letter name as -x and a longer one as --name.
    if (const QStringList unknown = parser.unknownOptionNames(); !unknown.isEmpty()) {
        const QString &name = unknown.first();
        return misuse(QStringLiteral("unknown option %1")
                          .arg(ShellQuoted(QLatin1String(name.size() == 1 ? "-" : "--") + name,
                                           Quoting::Always)));
    }
    if (!parsed)
        return misuse(parser.errorText());
    // Exactly two operands are needed; none, one or three each get their own message, naming the
    // operand at fault.
    const QStringList paths = parser.positionalArguments();
    if (paths.isEmpty())
        return misuse(QStringLiteral("missing SOURCE and LIST"));
    if (paths.size() == 1)
        return misuse(
            QStringLiteral("missing LIST after %1").arg(ShellQuoted(paths[0], Quoting::Always)));
    if (paths.size() > 2)
        return misuse(
            QStringLiteral("extra operand %1").arg(ShellQuoted(paths[2], Quoting::Always)));
    options.source = paths[0];
    options.list = paths[1];
    options.dryRun = parser.isSet(dryRun);
    options.noClobber = parser.isSet(noClobber);
    options.quiet = parser.isSet(quiet);
    options.verbose = parser.isSet(verbose);
    options.nulSeparated = parser.isSet(null);
    options.report = parser.value(report);
    // --report= with nothing after it is set but empty, and is refused rather than taken as no
    // report.
    if (parser.isSet(report) && options.report.isEmpty())
        return misuse(QStringLiteral("--report needs a file name, or - for standard output"));
    // --suffix alone turns backups on too; ReadBackupOption gets a pointer to the suffix only when
    // -S was given, so otherwise it reads $SIMPLE_BACKUP_SUFFIX.
    if (parser.isSet(backup) || parser.isSet(suffix)) {
        if (options.noClobber)
            return misuse(
                QStringLiteral("options --backup and --no-clobber are mutually exclusive"));
        const QString suffixGiven = parser.value(suffix);
        QString problem;
        options.backup =
            ReadBackupOption(backupControl, parser.isSet(suffix) ? &suffixGiven : nullptr, problem);
        if (!problem.isEmpty())
            return misuse(problem);
    }
    if (parser.isSet(jobs)) {
        bool number = false;
        // toInt fails on text such as "4x", and 0 or a number above MaximumJobs is refused as
        // well; without -j, jobs keeps its default.
        options.jobs = parser.value(jobs).toInt(&number);
        if (!number || options.jobs < 1 || options.jobs > MaximumJobs)
            return misuse(QStringLiteral("--jobs needs a number from 1 to %1, not %2")
                              .arg(MaximumJobs)
                              .arg(ShellQuoted(parser.value(jobs), Quoting::Always)));
    }
    return options;
}

QString BatchUsage()
{
    return QString::fromLatin1(Usage);
}

QString BatchHelp()
{
    // Usage ends in a line feed, so this one leaves a blank line before the help text.
    return BatchUsage() + QLatin1Char('\n') + QString::fromLatin1(Help);
}
