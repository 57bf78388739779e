#include "platform/linux/FreeDescriptors.h"

#include <climits>
#include <dirent.h>
#include <sys/resource.h>

long FreeDescriptors()
{
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) != 0)
        return 0;
    if (files.rlim_cur == RLIM_INFINITY || files.rlim_cur > rlim_t(LONG_MAX))
        return LONG_MAX;
    DIR *open = ::opendir("/proc/self/fd");
    if (!open)
        return 0;
    long held = -1; // the listing's own descriptor
    while (const dirent *entry = ::readdir(open))
        if (entry->d_name[0] != '.')
            ++held;
    if (::closedir(open) != 0)
        return 0;
    return long(files.rlim_cur) - held;
}
