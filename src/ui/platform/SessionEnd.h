#pragma once

#include <functional>

class QGuiApplication;

// Calls `ending` when the window system says the desktop session is ending:
// on Windows, its query before the session ends (WM_QUERYENDSESSION). Not
// on X11, where a session manager asks the same when it only saves the
// session; logging out ends the programs there with SIGTERM.
void WatchSessionEnd(QGuiApplication &app, std::function<void()> ending);
