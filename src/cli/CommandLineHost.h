#pragma once

#include "cli/BatchCommandLine.h"
#include "cli/BatchOptions.h"
#include "cli/BatchReport.h"
#include "engine/BatchSaveRun.h"

#include <QElapsedTimer>
#include <cstdio>
#include <deque>
#include <utility>

// A run's reports as kelvarro-batch writes them: messages on standard error,
// each beginning with "kelvarro-batch: " and naming its file as a shell
// would read it; the progress display; the dry run's names and -v's on
// standard output; and each name's outcome in the report.
class CommandLineHost : public BatchSaveHost {
public:
    CommandLineHost(const BatchOptions &options, std::FILE *out, std::FILE *err,
                    Terminals terminals, BatchReport &report);

    void checkFailed(BatchSaveCheck check) override;
    void cannotUse(BatchSaveCheck check, const QString &description) override;
    void failed(BatchSaveStep step, const QString &target, const QString &description) override;
    void reached(qsizetype line, const QString &name) override;
    void copied(const QString &target) override;
    void wouldBackUp(const QString &target, const QString &backup) override;
    void skipped(const QString &target) override;
    void notAttempted(qsizetype line, const QString &name) override;
    void progress(qsizetype done, qsizetype total) override;
    // A closed standard output stops the run as SIGPIPE would, but at a
    // copy boundary.
    bool stopRequested() override;
    void finished() override { clearProgress(); }

    // A message of the program's own on standard error.
    void say(const QString &message);
    bool outputClosed() const { return m_outputClosed; }
    bool outputLost() const { return m_outputLost; }

private:
    void writeOut(const QString &line);
    // Standard output could not be written: closed (EPIPE) or lost.
    void outputFailed();
    void record(qsizetype line, const QString &name, const char *status,
                const QString &reason = {});
    // The outcome of the oldest name reached and not yet told.
    void tell(const char *status, const QString &reason = {});
    void clearProgress();

    const BatchOptions &m_options;
    std::FILE *m_out;
    std::FILE *m_err;
    Terminals m_terminals;
    BatchReport &m_report;
    std::deque<std::pair<qsizetype, QString>> m_reached; // for the report
    bool m_drawn = false;
    bool m_outputClosed = false;
    bool m_outputLost = false;
    QElapsedTimer m_clock;
    qint64 m_lastDraw = -1000;
};
