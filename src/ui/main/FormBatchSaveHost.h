#pragma once

#include "engine/BatchSaveRun.h"
#include "ui/main/ErrorTrap.h"

#include <functional>
#include <optional>

class Clock;
class MessageBoxes;

// Where a long run shows how far it is: `show` with the names done so far
// and all of them, `end` once the run is through.
struct RunProgressDisplay {
    std::function<void(qsizetype done, qsizetype total)> show = [](qsizetype, qsizetype) {};
    std::function<void()> end = [] {};
};

// The main window's side of a batch save, as "Start Saving" has always
// shown it: check messages and "Done." as boxes, the hourglass while the run
// lasts, and each failure in an "Application Error" box naming the step.
// A run that lasts beyond half a second also shows how far it is, at most
// ten times a second, by the clock given.
class FormBatchSaveHost : public BatchSaveHost {
public:
    FormBatchSaveHost(MessageBoxes &boxes, Clock &clock, std::function<void(int)> setMousePointer,
                      RunProgressDisplay display = {});

    void checkFailed(BatchSaveCheck check) override;
    void started() override;
    void failed(BatchSaveStep step, const QString &target, const QString &description) override;
    void progress(qsizetype done, qsizetype total) override;
    void finished() override;

private:
    MessageBoxes &m_boxes;
    Clock &m_clock;
    std::function<void(int)> m_setMousePointer;
    RunProgressDisplay m_display;
    qint64 m_startedAt = 0;
    std::optional<qint64> m_shownAt;
    MessageBoxFailureReporter m_reporter;
    ErrorTrap m_trap;
};
