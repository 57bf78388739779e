#include "cli/BatchCommandLine.h"

#include "cli/BatchOptions.h"
#include "cli/BatchReport.h"
#include "cli/CommandLineHost.h"
#include "cli/ShellQuote.h"
#include "kelvarro_config.h"
#include "platform/StopRequests.h"
#include "platform/TextOutput.h"

#include <QFileInfo>
#include <new>

namespace {

constexpr int kExitOk = 0;
constexpr int kExitCopyFailed = 1;
constexpr int kExitCheckFailed = 2;
constexpr int kExitUsage = 64;
constexpr int kExitOutputClosed = 128 + 13; // as SIGPIPE would end the program

// Why the report may not be written at `path`: it would replace SOURCE or
// LIST, which a mistyped option must not cost. Empty when it may.
QString reportProblem(const BatchOptions &options)
{
    const QString report = QFileInfo(options.report).canonicalFilePath();
    if (report.isEmpty())
        return {};
    if (report == QFileInfo(options.source).canonicalFilePath())
        return QStringLiteral("it is the file being copied");
    if (report == QFileInfo(options.list).canonicalFilePath())
        return QStringLiteral("it is the list being read");
    return {};
}

// The summary line: "Done. 2 copied, 0 failed.", "Dry run: 2 targets,
// nothing written.", "Interrupted. ...". Skips are counted where they can be.
QString summaryLine(const BatchSaveSummary &summary, const BatchOptions &options)
{
    const QString skipped =
        options.noClobber ? QStringLiteral(" %1 skipped,").arg(summary.skipped) : QString();
    if (summary.stopped)
        return QStringLiteral("Interrupted. %1 copied,%2 %3 failed, %4 not attempted.\n")
            .arg(summary.copied)
            .arg(skipped)
            .arg(summary.failed)
            .arg(summary.notAttempted);
    if (options.dryRun)
        return QStringLiteral("Dry run: %1 targets,%2 nothing written.\n")
            .arg(summary.copied)
            .arg(skipped);
    return QStringLiteral("Done. %1 copied,%2 %3 failed.\n")
        .arg(summary.copied)
        .arg(skipped)
        .arg(summary.failed);
}

int run(const BatchOptions &options, std::FILE *out, std::FILE *err, Terminals terminals)
{
    BatchReport report;
    CommandLineHost host(options, out, err, terminals, report);
    if (!options.report.isEmpty()) {
        QString problem = reportProblem(options);
        if (problem.isEmpty() && report.open(options.report, out, problem))
            problem.clear();
        if (!problem.isEmpty()) {
            host.say(QStringLiteral("Cannot write %1: %2")
                         .arg(ShellQuoted(options.report, Quoting::Always), problem));
            return kExitCheckFailed;
        }
    }
    BatchSaveOptions runOptions;
    runOptions.dryRun = options.dryRun;
    runOptions.literalPaths = true; // a typed path means that file
    runOptions.listMayBeStream = true;
    runOptions.nulSeparated = options.nulSeparated;
    runOptions.tellNotAttempted = report.isOpen();
    runOptions.keepExisting = options.noClobber;
    runOptions.backup = options.backup;
    runOptions.jobs = options.jobs;
    const BatchSaveSummary summary = RunBatchSave(options.source, options.list, host, runOptions);
    if (!summary.checksPassed)
        return kExitCheckFailed; // an unfinished report is never named
    int status = summary.failed == 0 ? kExitOk : kExitCopyFailed;
    // A report on a standard output that was closed is the reader's choice.
    if (QString problem; report.isOpen() && !report.finish(problem) &&
                         !(report.toStandardOutput() && host.outputClosed())) {
        host.say(QStringLiteral("Cannot write %1: %2")
                     .arg(ShellQuoted(options.report, Quoting::Always), problem));
        status = kExitCopyFailed;
    }
    // Standard output holds only the names or only the report, when it is
    // one; and it may be gone.
    std::FILE *summaryTo =
        options.dryRun || report.toStandardOutput() || host.outputClosed() ? err : out;
    const bool quietSuccess = options.quiet && summary.failed == 0;
    if (summary.stopped || !quietSuccess)
        WriteText(summaryTo, summaryLine(summary, options));
    if (host.outputClosed())
        return kExitOutputClosed;
    // A target list or summary that never reached its reader is no success.
    if (std::fflush(out) != 0 || std::ferror(out) || host.outputLost()) {
        host.say(QStringLiteral("cannot write to standard output"));
        return kExitCopyFailed;
    }
    if (summary.stopped)
        return 128 + StopRequest(); // as a shell reports a process the signal ended
    return status;
}

int runCommandLine(const QStringList &arguments, std::FILE *out, std::FILE *err,
                   Terminals terminals)
{
    const BatchOptions options = ParseBatchOptions(arguments);
    switch (options.action) {
    case BatchOptions::Action::Help:
        return WriteText(out, BatchHelp()) && std::fflush(out) == 0 ? kExitOk : kExitCopyFailed;
    case BatchOptions::Action::Version:
        return WriteText(out, QStringLiteral("kelvarro-batch " KELVARRO_VERSION "\n")) &&
                       std::fflush(out) == 0
                   ? kExitOk
                   : kExitCopyFailed;
    case BatchOptions::Action::Misuse:
        WriteText(err, QStringLiteral("kelvarro-batch: %1\n"
                                      "Try 'kelvarro-batch --help' for more information.\n")
                           .arg(options.misuse));
        return kExitUsage;
    case BatchOptions::Action::Run:
        break;
    }
    return run(options, out, err, terminals);
}

} // namespace

int RunBatchCommandLine(const QStringList &arguments, std::FILE *out, std::FILE *err,
                        Terminals terminals)
{
    try {
        return runCommandLine(arguments, out, err, terminals);
    } catch (const std::bad_alloc &) {
        // Even reporting can run out; this line needs no memory of its own.
        std::fputs("kelvarro-batch: out of memory\n", err);
        return kExitCopyFailed;
    }
}
