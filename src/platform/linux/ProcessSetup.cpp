#include "platform/ProcessSetup.h"

#include <algorithm>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

void PrepareProcessForCopying()
{
    // With the default action these signals kill the process; ignored, the
    // write returns EFBIG or EPIPE and the copy reports it for that target.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    // Copies are flushed in groups, each copy holding a few files open until
    // then: the more a group may hold, the fewer flushes a run makes.
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = std::min<rlim_t>(files.rlim_max, 16384);
        ::setrlimit(RLIMIT_NOFILE, &files);
    }
}

bool StandardErrorIsTerminal()
{
    return ::isatty(STDERR_FILENO) == 1;
}

bool StandardOutputIsTerminal()
{
    return ::isatty(STDOUT_FILENO) == 1;
}
