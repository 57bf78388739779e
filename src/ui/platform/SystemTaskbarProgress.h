#pragma once

#include "ui/system/TaskbarProgress.h"

#include <QPointer>
#include <QWidget>
#include <memory>

// The program's task bar entry as the desktop knows it. On Linux the
// launcher-entry signal on the session bus, which task managers and docks
// (KDE Plasma's, the GNOME docks) show on the entry of the program's desktop
// file; it has no paused state, so a paused bar stays as it was. On Windows
// the owner window's task bar button (ITaskbarList3), paused in yellow.
// Where the desktop offers neither (no session bus, no task bar), nothing is
// shown and nothing fails.
class SystemTaskbarProgress : public TaskbarProgress {
public:
    SystemTaskbarProgress();
    ~SystemTaskbarProgress() override;
    // The window whose entry shows the progress.
    void setOwner(QWidget *owner) { m_owner = owner; }

    void setProgress(qsizetype done, qsizetype total) override;
    void setPaused() override;
    void clear() override;

private:
    struct Entry; // the platform's own connection to the task bar
    std::unique_ptr<Entry> m_entry;
    QPointer<QWidget> m_owner;
};
