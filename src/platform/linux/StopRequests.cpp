#include "platform/StopRequests.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <initializer_list>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t g_request = 0;
volatile std::sig_atomic_t g_wakeWrite = -1;
int g_wakeRead = -1;

void wake()
{
    const int saved = errno;
    if (g_wakeWrite >= 0 && ::write(g_wakeWrite, "", 1) < 0) {
        // Full: already awake.
    }
    errno = saved;
}

void remember(int signal)
{
    if (g_request == 0)
        g_request = signal;
    wake();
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

// Made on first use: kelvarro-batch, which only asks between copies, keeps
// its descriptors for copying.
int StopRequestWakeFd()
{
    int ends[2];
    if (g_wakeRead < 0 && ::pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
        g_wakeRead = ends[0];
        g_wakeWrite = ends[1];
        if (g_request != 0) // came before there was anything to wake
            wake();
    }
    return g_wakeRead;
}

int StopRequest()
{
    return g_request;
}
