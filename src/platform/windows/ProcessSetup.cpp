#include "platform/ProcessSetup.h"

#include <cstdlib>
#include <windows.h>

namespace {

// A console, not a file, pipe or the NUL device (which is a character
// device too, but has no console mode).
bool isConsole(DWORD which)
{
    const HANDLE handle = ::GetStdHandle(which);
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && handle != nullptr &&
           ::GetFileType(handle) == FILE_TYPE_CHAR && ::GetConsoleMode(handle, &mode);
}

DWORD g_errorConsoleMode = 0;

// The console is the user's: it gets back the mode it had.
void restoreErrorConsoleMode()
{
    // At the exit nothing is left to report a failure to.
    ::SetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), g_errorConsoleMode);
}

} // namespace

void PrepareProcessForCopying()
{
    // Windows has no signal for a full file or a closed pipe: writes fail
    // with an error. But a target on a drive that is not ready (an empty card
    // reader) would stop the run on a system dialog; it must fail that copy.
    ::SetErrorMode(::GetErrorMode() | SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    // The progress line redraws itself with terminal sequences, which the
    // console understands only when asked to.
    const HANDLE err = ::GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (isConsole(STD_ERROR_HANDLE) && ::GetConsoleMode(err, &mode) &&
        !(mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) &&
        ::SetConsoleMode(err, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) {
        g_errorConsoleMode = mode;
        std::atexit(restoreErrorConsoleMode);
    }
}

bool StandardErrorIsTerminal()
{
    return isConsole(STD_ERROR_HANDLE);
}

bool StandardOutputIsTerminal()
{
    return isConsole(STD_OUTPUT_HANDLE);
}
