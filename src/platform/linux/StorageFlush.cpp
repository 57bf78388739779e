#include "platform/linux/StorageFlush.h"

#include <linux/magic.h>
#include <sys/vfs.h>

bool SyncfsReachesStorage(int fd)
{
    struct statfs fs {};
    if (::fstatfs(fd, &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case EXT4_SUPER_MAGIC: // ext2 and ext3 too
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case RAMFS_MAGIC:
    case MSDOS_SUPER_MAGIC:
    case EXFAT_SUPER_MAGIC:
    case NILFS_SUPER_MAGIC:
    case REISERFS_SUPER_MAGIC:
    case OVERLAYFS_SUPER_MAGIC: // flushes its upper file system
    case 0x7366746EUL:          // NTFS (ntfs3)
    case 0x482BUL:              // HFS+
    case 0x3153464AUL:          // JFS
    case 0x15013346UL:          // UDF
    case 0x2FC12FC1UL:          // ZFS
    case 0xCA451A4EUL:          // bcachefs
        return true;
    default:
        return false;
    }
}
