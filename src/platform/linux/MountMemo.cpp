#include "platform/linux/MountMemo.h"

#include <fcntl.h>
#include <sys/stat.h>

#ifndef STATX_MNT_ID_UNIQUE
#define STATX_MNT_ID_UNIQUE 0x00004000U
#endif

std::optional<std::uint64_t> UniqueMountOf(int fd)
{
    // The kernel's own record of the mount: no file server is asked.
    struct statx x {};
    if (::statx(fd, "", AT_EMPTY_PATH | AT_STATX_DONT_SYNC, STATX_MNT_ID_UNIQUE, &x) != 0 ||
        !(x.stx_mask & STATX_MNT_ID_UNIQUE))
        return {};
    return x.stx_mnt_id;
}
