/*
 * Fills a struct stat from statx with AT_STATX_DONT_SYNC and only basic stats requested; unset
 * fields such as the times stay zero, so callers may use only device, inode, mode, links, owner
 * and size.
 */
#include "platform/linux/CachedStatus.h"

#include <fcntl.h>
#include <sys/sysmacros.h>

int CachedStatus(int at, const char *name, int flags, struct stat &status)
{
    struct statx x {};
    if (::statx(at, name, flags | AT_STATX_DONT_SYNC, STATX_BASIC_STATS, &x) != 0)
        return -1;
    status = {};
    status.st_dev = makedev(x.stx_dev_major, x.stx_dev_minor);
    status.st_ino = x.stx_ino;
    status.st_mode = x.stx_mode;
    status.st_nlink = x.stx_nlink;
    status.st_uid = x.stx_uid;
    status.st_gid = x.stx_gid;
    status.st_size = off_t(x.stx_size);
    return 0;
}
