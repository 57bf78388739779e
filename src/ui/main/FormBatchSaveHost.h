#pragma once

#include "engine/BatchSaveRun.h"
#include "ui/main/ErrorTrap.h"

#include <functional>

class MessageBoxes;

// The main window's side of a batch save, as "Start Saving" has always
// shown it: check messages and "Done." as boxes, the hourglass while the run
// lasts, and each failure in an "Application Error" box naming the step.
class FormBatchSaveHost : public BatchSaveHost {
public:
    FormBatchSaveHost(MessageBoxes &boxes, std::function<void(int)> setMousePointer);

    void checkFailed(BatchSaveCheck check) override;
    void started() override;
    void failed(BatchSaveStep step, const QString &target, const QString &description) override;
    void finished() override;

private:
    MessageBoxes &m_boxes;
    std::function<void(int)> m_setMousePointer;
    MessageBoxFailureReporter m_reporter;
    ErrorTrap m_trap;
};
