#include "platform/linux/FreeDescriptors.h"

#include <algorithm>
#include <climits>
#include <dirent.h>
#include <poll.h>
#include <sys/resource.h>
#include <vector>

namespace {

// More descriptors than a run ever needs at once: past these, free ones
// are not counted.
constexpr long Enough = 16384;

} // namespace

long FreeDescriptors()
{
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) != 0)
        return 0;
    if (files.rlim_cur == RLIM_INFINITY || files.rlim_cur > rlim_t(LONG_MAX))
        return LONG_MAX;
    if (DIR *open = ::opendir("/proc/self/fd")) {
        long held = -1; // the listing's own descriptor
        while (const dirent *entry = ::readdir(open))
            if (entry->d_name[0] != '.')
                ++held;
        if (::closedir(open) == 0)
            return long(files.rlim_cur) - held;
    }
    // No /proc: one poll over the lowest numbers tells which are open (the
    // rest say POLLNVAL).
    const long counted = std::min<long>(long(files.rlim_cur), Enough);
    std::vector<pollfd> probes(size_t(counted), pollfd{-1, 0, 0});
    for (long fd = 0; fd < counted; ++fd)
        probes[size_t(fd)].fd = int(fd);
    if (::poll(probes.data(), nfds_t(counted), 0) < 0)
        return 0;
    const long free = std::count_if(probes.begin(), probes.end(),
                                    [](const pollfd &probe) { return probe.revents & POLLNVAL; });
    // Above `counted`, as many free as the limit leaves, at most.
    return free + (long(files.rlim_cur) - counted);
}
