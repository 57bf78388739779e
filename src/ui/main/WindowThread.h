#pragma once

#include <functional>

// Runs `work` on a thread of its own and returns when it has ended; the
// window thread meanwhile goes on handling whatever comes (painting, the
// window manager's checks that the program is alive, the calls below), so a
// copier that waits on a disk or a held file never makes the window look
// hung. Called on the window thread.
void RunOffWindowThread(const std::function<void()> &work);

// Runs `call` on the window thread and returns when it has: at once when
// called there, otherwise while that thread waits in RunOffWindowThread or
// any event loop. `call` must not throw.
void OnWindowThread(const std::function<void()> &call);
