#pragma once

// Handles what the window system has pending for the program's windows
// (painting what was uncovered, moves, the window manager's checks that the
// program is alive) and nothing of the user's: keyboard and mouse input and
// close requests stay queued for when the program next waits for input, as
// they would if nothing had been handled; drops and close requests that the
// window system delivers at once are refused. For a long task on the
// window's thread, a few times a second, so the window never looks hung.
void AnswerWindowSystem();
