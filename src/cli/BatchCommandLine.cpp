#include "cli/BatchCommandLine.h"

#include "engine/BatchSaveRun.h"
#include "engine/ShownText.h"
#include "kelvarro_config.h"
#include "platform/StopRequests.h"
#include "platform/TextOutput.h"

#include <QElapsedTimer>
#include <new>

namespace {

constexpr int kExitOk = 0;
constexpr int kExitCopyFailed = 1;
constexpr int kExitCheckFailed = 2;
constexpr int kExitUsage = 64;

// The one source of the usage: a test holds the README and the manual page to it.
const char kUsage[] = "usage: kelvarro-batch [--dry-run] [--quiet] [--] SOURCE LIST\n"
                      "       kelvarro-batch --help | --version\n";

const char kHelp[] = "Copies SOURCE once to every name listed in LIST, one name per line.\n"
                     "\n"
                     "SOURCE and LIST are taken exactly as given: readable regular files by\n"
                     "those names (no wildcards). LIST is ANSI (the system's encoding), UTF-8\n"
                     "after the UTF-8 mark, or UTF-16 text. Carriage returns are dropped, spaces\n"
                     "around a name are trimmed and blank lines are skipped.\n"
                     "A bare name is written in the current folder; an existing file is replaced.\n"
                     "A failing copy is reported and the run goes on with the next name.\n"
                     "Names are written in the system's encoding; on Windows as they are to\n"
                     "a console, and as UTF-8 to a file or pipe.\n"
                     "\n"
                     "  --dry-run  print every target that would be written; write nothing\n"
                     "  --quiet    no progress display\n"
                     "  --         end of options: SOURCE may then begin with a dash\n"
                     "  --help     show this text\n"
                     "  --version  show the version\n"
                     "\n"
                     "Exit status: 0 all copied, 1 some copies failed or memory ran out,\n"
                     "2 SOURCE or LIST not usable (nothing changed), 64 bad usage,\n"
                     "128+N stopped by signal N (INT, TERM, HUP) at a copy boundary.\n";

// Control characters as octal escapes (ESC as \033), as coreutils shows
// names: a name must not move the cursor or erase lines on a terminal.
QString escaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            out += QStringLiteral("\\%1").arg(c.unicode(), 3, 8, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

bool writeLine(std::FILE *stream, const QString &text)
{
    return WriteText(stream, text + QLatin1Char('\n'));
}

class CommandLineHost : public BatchSaveHost {
public:
    CommandLineHost(std::FILE *out, std::FILE *err, Terminals terminals, bool showProgress,
                    bool dryRun)
        : m_out(out), m_err(err), m_terminals(terminals), m_showProgress(showProgress),
          m_dryRun(dryRun)
    {
        m_clock.start();
    }

    void checkFailed(BatchSaveCheck check) override
    {
        writeLine(m_err, BatchSaveCheckMessage(check));
    }
    void cannotUse(BatchSaveCheck, const QString &description) override
    {
        writeLine(m_err, escaped(description));
    }
    void finished() override { clearProgress(); }
    bool stopRequested() override { return StopRequest() != 0; }

    void failed(BatchSaveStep, const QString &target, const QString &description) override
    {
        clearProgress();
        writeLine(m_err, escaped(ShownDescription(description, target)));
    }

    // Standard output holds the names whole, for scripts; only a terminal
    // gets them escaped.
    void copied(const QString &target) override
    {
        if (!m_dryRun)
            return;
        if (m_terminals.out) // the progress line's terminal too: a line of its own
            clearProgress();
        if (!writeLine(m_out, m_terminals.out ? escaped(target) : target))
            m_outputLost = true;
    }
    bool outputLost() const { return m_outputLost; }

    void progress(qsizetype done, qsizetype total) override
    {
        // Redrawn at most ten times a second: the display must not cost time.
        if (!m_showProgress || (done != total && m_clock.elapsed() < m_lastDraw + 100))
            return;
        m_lastDraw = m_clock.elapsed();
        const double seconds = qMax<qint64>(m_clock.elapsed(), 1) / 1000.0;
        std::fprintf(m_err, "\r%lld of %lld names, %.0f/s\033[K", static_cast<long long>(done),
                     static_cast<long long>(total), done / seconds);
        std::fflush(m_err);
        m_drawn = true;
    }

private:
    void clearProgress()
    {
        if (m_drawn) {
            std::fputs("\r\033[K", m_err);
            m_drawn = false;
        }
    }

    std::FILE *m_out;
    std::FILE *m_err;
    Terminals m_terminals;
    bool m_showProgress;
    bool m_dryRun;
    bool m_drawn = false;
    bool m_outputLost = false;
    QElapsedTimer m_clock;
    qint64 m_lastDraw = -1000;
};

int runCommandLine(const QStringList &arguments, std::FILE *out, std::FILE *err,
                   Terminals terminals)
{
    bool dryRun = false, quiet = false, optionsEnded = false;
    QStringList paths;
    for (const QString &argument : arguments) {
        if (!optionsEnded && argument.startsWith(QLatin1String("--"))) {
            if (argument == QLatin1String("--")) {
                optionsEnded = true;
            } else if (argument == QLatin1String("--dry-run")) {
                dryRun = true;
            } else if (argument == QLatin1String("--quiet")) {
                quiet = true;
            } else if (argument == QLatin1String("--help") && arguments.size() == 1) {
                std::fputs(kUsage, out);
                std::fputs("\n", out);
                std::fputs(kHelp, out);
                return kExitOk;
            } else if (argument == QLatin1String("--version") && arguments.size() == 1) {
                std::fputs("kelvarro-batch " KELVARRO_VERSION "\n", out);
                return kExitOk;
            } else {
                writeLine(
                    err,
                    escaped(QStringLiteral("kelvarro-batch: unknown option %1").arg(argument)));
                std::fputs(kUsage, err);
                return kExitUsage;
            }
        } else {
            paths.append(argument);
        }
    }
    if (paths.size() != 2) {
        std::fputs(kUsage, err);
        return kExitUsage;
    }

    CommandLineHost host(out, err, terminals, terminals.err && !quiet, dryRun);
    BatchSaveOptions options;
    options.dryRun = dryRun;
    options.literalPaths = true; // a typed path means that file
    const BatchSaveSummary summary = RunBatchSave(paths[0], paths[1], host, options);
    if (!summary.checksPassed)
        return kExitCheckFailed;
    if (summary.stopped) {
        std::fprintf(dryRun ? err : out,
                     "Interrupted. %lld copied, %lld failed, %lld not attempted.\n",
                     static_cast<long long>(summary.copied), static_cast<long long>(summary.failed),
                     static_cast<long long>(summary.notAttempted));
    } else if (dryRun) {
        std::fprintf(err, "Dry run: %lld targets, nothing written.\n",
                     static_cast<long long>(summary.copied));
    } else {
        std::fprintf(out, "Done. %lld copied, %lld failed.\n",
                     static_cast<long long>(summary.copied),
                     static_cast<long long>(summary.failed));
    }
    // A target list or summary that never reached its reader is no success.
    if (std::fflush(out) != 0 || std::ferror(out) || host.outputLost()) {
        std::fputs("kelvarro-batch: cannot write to standard output\n", err);
        return kExitCopyFailed;
    }
    if (summary.stopped)
        return 128 + StopRequest(); // as a shell reports a process the signal ended
    return summary.failed == 0 ? kExitOk : kExitCopyFailed;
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
