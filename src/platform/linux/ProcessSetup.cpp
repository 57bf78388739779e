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
    // Copies are flushed in groups, each copy holding two files open until
    // then: the more a group may hold, the fewer flushes a run makes. The
    // soft limit goes up to the hard one, but no further than the largest
    // group needs (about 8,200): programs started from here inherit it, and
    // some still loop over every descriptor the limit allows. Where it
    // cannot be raised, groups are smaller: nothing fails for it.
    constexpr rlim_t Enough = 16384;
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < Enough &&
        files.rlim_cur < files.rlim_max) {
        files.rlim_cur = std::min(files.rlim_max, Enough);
        // Refused: the limit stays as it was, and the groups fit it.
        if (::setrlimit(RLIMIT_NOFILE, &files) != 0)
            return;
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
