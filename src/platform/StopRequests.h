#pragma once

// Requests from outside to stop a run: SIGINT (Ctrl+C), SIGTERM and SIGHUP
// on Linux; Ctrl+C, Ctrl+Break and the console closing on Windows. Once
// watched, such a request no longer ends the process at once: the run stops
// at the next copy boundary, so that no scratch file is left and what was
// named is flushed.
// Call once at the start of main(), before any thread is started.
void WatchStopRequests();

// A descriptor that turns readable at the first request, for an event loop
// to watch while no run asks; -1 where there is none (Windows, or before
// WatchStopRequests).
int StopRequestWakeFd();

// The signal number of the first request (SIGINT, SIGTERM, SIGHUP; on
// Windows SIGINT for Ctrl+C, SIGTERM otherwise), 0 while none came.
int StopRequest();
