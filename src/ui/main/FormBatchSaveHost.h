#pragma once

#include "engine/BatchSaveRun.h"
#include "ui/main/ErrorTrap.h"

#include <functional>

class Clock;
class MessageBoxes;
class TaskbarProgress;

// The main window's side of a batch save, as "Start Saving" has always
// shown it: check messages and "Done." as boxes, the hourglass while the run
// lasts, and each failure in an "Application Error" box naming the step.
// The window itself shows nothing more. A run that lasts beyond half a
// second shows how far it is on the task bar (`taskbar`, if any), a few
// times a second by the clock given: paused while a failure's box waits,
// cleared before "Done.". A stop asked for (`stopRequested`) ends the run at
// the next name; what fails after it goes to standard error, as the program
// is ending and no one is there to answer a box.
// Its calls may come from a run off the window thread: what they show is
// shown on the window thread, the run waiting for it.
class FormBatchSaveHost : public BatchSaveHost {
public:
    FormBatchSaveHost(MessageBoxes &boxes, Clock &clock, std::function<void(int)> setMousePointer,
                      TaskbarProgress *taskbar, std::function<bool()> stopRequested = {});
    ~FormBatchSaveHost() override;

    void checkFailed(BatchSaveCheck check) override;
    void started() override;
    void failed(BatchSaveStep step, const QString &target, const QString &description) override;
    void progress(qsizetype done, qsizetype total) override;
    bool stopRequested() override;
    // A run stopped as asked ends without "Done.": the program is ending.
    void finished() override;

private:
    void clearTaskbar();

    MessageBoxes &m_boxes;
    Clock &m_clock;
    std::function<void(int)> m_setMousePointer;
    TaskbarProgress *m_taskbar;
    std::function<bool()> m_stopRequested;
    bool m_stopped = false;
    qint64 m_startedAt = 0;
    qint64 m_tickedAt = 0;
    bool m_shown = false; // the task bar shows this run's progress
    qsizetype m_done = 0, m_total = 0;
    MessageBoxFailureReporter m_reporter;
    ErrorTrap m_trap;
};
