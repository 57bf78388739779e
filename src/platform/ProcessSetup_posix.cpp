#include "platform/ProcessSetup.h"

#include <csignal>
#include <unistd.h>

void PrepareProcessForCopying()
{
    // With the default action these signals kill the process; ignored, the
    // write returns EFBIG or EPIPE and the copy reports it for that target.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
}

bool StandardErrorIsTerminal()
{
    return ::isatty(STDERR_FILENO) == 1;
}

bool StandardOutputIsTerminal()
{
    return ::isatty(STDOUT_FILENO) == 1;
}
