#pragma once

#include <QtGlobal>

// How far a long task is, on the program's entry in the desktop's task bar
// (or dock), where users look for it while the window itself stays as it is.
// The real one speaks to the desktop (ui/platform); tests record the calls.
class TaskbarProgress {
public:
    virtual ~TaskbarProgress() = default;
    // `done` of `total`, in the normal state.
    virtual void setProgress(qsizetype done, qsizetype total) = 0;
    // The task waits for the user (a message box), where the task bar can
    // say so; the next setProgress goes on in the normal state.
    virtual void setPaused() = 0;
    // No progress on the entry.
    virtual void clear() = 0;
};
