#include "platform/StopRequests.h"

#include <csignal>
#include <initializer_list>

namespace {

volatile std::sig_atomic_t g_request = 0;

void remember(int signal)
{
    if (g_request == 0)
        g_request = signal;
}

} // namespace

void WatchStopRequests()
{
    struct sigaction action {};
    action.sa_handler = remember;
    // Restarted: a read or write the signal lands in must not fail a copy.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigset_t watched;
    sigemptyset(&watched);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        sigaction(signal, &action, nullptr);
        sigaddset(&watched, signal);
    }
    // One that came while blocked (before we could take it) is taken now.
    sigprocmask(SIG_UNBLOCK, &watched, nullptr);
}

int StopRequest()
{
    return g_request;
}
