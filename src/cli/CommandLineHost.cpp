#include "cli/CommandLineHost.h"

#include "cli/ShellQuote.h"
#include "engine/ShownText.h"
#include "platform/StopRequests.h"
#include "platform/TextOutput.h"

#include <cerrno>

namespace {

// Control characters as octal escapes (ESC as \033), so that no text a
// message carries can move the cursor or erase lines.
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

// How a description quotes a name: a NUL cannot stand in a message.
QString quotedAsDescribed(const QString &name)
{
    QString shown = name;
    return QLatin1Char('"') + shown.replace(QChar(0), QLatin1String("\\0")) + QLatin1Char('"');
}

// `description` with `name` quoted as a shell would read it. A name longer
// than any path can be is described by the beginning the run kept of it.
QString requoted(const QString &description, const QString &name)
{
    for (const QString &shown : {name, ShownName(name, true)}) {
        const QString described = quotedAsDescribed(shown);
        const qsizetype at = name.isEmpty() ? -1 : description.indexOf(described);
        if (at >= 0)
            return escaped(description.left(at)) + ShellQuoted(shown, Quoting::Always) +
                   escaped(description.mid(at + described.size()));
    }
    return escaped(description);
}

} // namespace

CommandLineHost::CommandLineHost(const BatchOptions &options, std::FILE *out, std::FILE *err,
                                 Terminals terminals, BatchReport &report)
    : m_options(options), m_out(out), m_err(err), m_terminals(terminals), m_report(report)
{
    m_clock.start();
}

void CommandLineHost::say(const QString &message)
{
    clearProgress();
    WriteText(m_err, QStringLiteral("kelvarro-batch: ") + message + QLatin1Char('\n'));
}

void CommandLineHost::checkFailed(BatchSaveCheck check)
{
    const bool aboutSource =
        check == BatchSaveCheck::NoSource || check == BatchSaveCheck::SourceNotFound;
    say(ShellQuoted(aboutSource ? m_options.source : m_options.list) + QLatin1String(": ") +
        BatchSaveCheckMessage(check));
}

void CommandLineHost::cannotUse(BatchSaveCheck check, const QString &description)
{
    say(requoted(description,
                 check == BatchSaveCheck::SourceNotFound ? m_options.source : m_options.list));
}

void CommandLineHost::failed(BatchSaveStep step, const QString &target, const QString &description)
{
    say(requoted(description, step == BatchSaveStep::Copy ? target : m_options.list));
    if (step != BatchSaveStep::Copy)
        return;
    // The reason alone: the report names the target already.
    const QString prefix = QStringLiteral("Cannot copy to %1: ").arg(quotedAsDescribed(target));
    tell("failed", description.startsWith(prefix) ? description.mid(prefix.size()) : description);
}

void CommandLineHost::reached(qsizetype line, const QString &name)
{
    if (m_report.isOpen())
        m_reached.emplace_back(line, name);
}

void CommandLineHost::copied(const QString &target)
{
    tell(m_options.dryRun ? "would copy" : "copied");
    if (m_report.toStandardOutput())
        return; // it holds only the report
    // Standard output holds the dry run's names whole, for scripts; only a
    // terminal gets them quoted.
    if (m_options.dryRun)
        writeOut(m_terminals.out ? ShellQuoted(target) : target);
    else if (m_options.verbose)
        writeOut(ShellQuoted(target));
}

void CommandLineHost::wouldBackUp(const QString &target, const QString &backup)
{
    say(QStringLiteral("would back up %1 as %2")
            .arg(ShellQuoted(target, Quoting::Always), ShellQuoted(backup, Quoting::Always)));
}

void CommandLineHost::skipped(const QString &)
{
    tell("skipped", QStringLiteral("it exists"));
}

void CommandLineHost::notAttempted(qsizetype line, const QString &name)
{
    record(line, name, "not attempted");
}

void CommandLineHost::record(qsizetype line, const QString &name, const char *status,
                             const QString &reason)
{
    const bool toldAlready = m_outputClosed || m_outputLost;
    if (!m_report.add(line, name, status, reason) && m_report.toStandardOutput() && !toldAlready)
        outputFailed();
}

void CommandLineHost::tell(const char *status, const QString &reason)
{
    if (m_reached.empty())
        return;
    record(m_reached.front().first, m_reached.front().second, status, reason);
    m_reached.pop_front();
}

void CommandLineHost::writeOut(const QString &line)
{
    if (m_terminals.out) // the progress line's terminal too: a line of its own
        clearProgress();
    if (!WriteText(m_out, line + QLatin1Char('\n')))
        outputFailed();
}

void CommandLineHost::outputFailed()
{
    if (errno == EPIPE)
        m_outputClosed = true;
    else
        m_outputLost = true;
}

bool CommandLineHost::stopRequested()
{
    return StopRequest() != 0 || m_outputClosed;
}

void CommandLineHost::progress(qsizetype done, qsizetype total)
{
    // Redrawn at most ten times a second: the display must not cost time.
    if (!m_terminals.err || m_options.quiet ||
        (done != total && m_clock.elapsed() < m_lastDraw + 100))
        return;
    m_lastDraw = m_clock.elapsed();
    const double seconds = qMax<qint64>(m_clock.elapsed(), 1) / 1000.0;
    std::fprintf(m_err, "\r%lld of %lld names, %.0f/s\033[K", static_cast<long long>(done),
                 static_cast<long long>(total), done / seconds);
    std::fflush(m_err);
    m_drawn = true;
}

void CommandLineHost::clearProgress()
{
    if (m_drawn) {
        std::fputs("\r\033[K", m_err);
        m_drawn = false;
    }
}
