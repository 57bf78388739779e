#include "platform/StopRequests.h"

#include <csignal>
#include <windows.h>

namespace {

volatile LONG g_request = 0;

BOOL WINAPI remember(DWORD event)
{
    ::InterlockedCompareExchange(&g_request, event == CTRL_C_EVENT ? SIGINT : SIGTERM, 0);
    // Closing the console, logging off or shutting down ends the process as
    // soon as this returns: wait here while the run stops at its next copy
    // boundary and main() returns, which ends this thread too.
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
        ::Sleep(INFINITE);
    return TRUE;
}

} // namespace

void WatchStopRequests()
{
    ::SetConsoleCtrlHandler(remember, TRUE);
}

int StopRequestWakeFd()
{
    return -1; // a console event reaches a run only when it asks
}

int StopRequest()
{
    return int(g_request);
}
