#pragma once

#include "batch/BatchSaveRun.h"

#include <functional>

class MessageBoxes;

// The main window's side of a batch save: check messages and "Done." as
// boxes, failures as "Application Error" boxes, the pointer on the window.
class FormBatchSaveHost : public BatchSaveHost {
public:
    FormBatchSaveHost(MessageBoxes &boxes, std::function<void(int)> setMousePointer);

    void checkFailed(const QString &message) override;
    void setMousePointer(int pointer) override;
    void finished() override;
    void reportFailure(const QString &location, int line, const QString &description) override;

private:
    MessageBoxes &m_boxes;
    std::function<void(int)> m_setMousePointer;
    MessageBoxFailureReporter m_reporter;
};
