#include "platform/linux/StorageFlush.h"

#include "platform/linux/MountMemo.h"

#include <QByteArray>
#include <QFile>
#include <dirent.h>
#include <linux/magic.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

// Past this much of others' data waiting, a syncfs would wait for it.
constexpr qint64 LittleKiB = 16 * 1024;

// Whether ext4 on `device` has a journal: jbd2 lists each journal it runs
// as "<block device>-<journal inode>". Where this cannot be told (no /proc
// or /sys), it says no.
bool hasJournal(dev_t device)
{
    const QByteArray block = "/sys/dev/block/" + QByteArray::number(major(device)) + ':' +
                             QByteArray::number(minor(device));
    char link[4096];
    const ssize_t length = ::readlink(block.constData(), link, sizeof link - 1);
    if (length <= 0)
        return false;
    const QByteArray name = QByteArray(link, length).split('/').last() + '-';
    DIR *journals = ::opendir("/proc/fs/jbd2");
    if (!journals)
        return false;
    bool found = false;
    while (const dirent *entry = ::readdir(journals))
        found = found || QByteArray(entry->d_name).startsWith(name);
    ::closedir(journals);
    return found;
}

StorageFlush flushOfKind(unsigned long kind, dev_t device)
{
    switch (kind) {
    case TMPFS_MAGIC:
    case RAMFS_MAGIC:
        return StorageFlush::None;
    case XFS_SUPER_MAGIC:
        return StorageFlush::Journal;
    case EXT4_SUPER_MAGIC: // ext2 and ext3 too
        return hasJournal(device) ? StorageFlush::Journal : StorageFlush::Local;
    case BTRFS_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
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
        return StorageFlush::Local;
    default:
        return StorageFlush::EachFile;
    }
}

} // namespace

StorageFlush StorageFlushFor(int fd, dev_t device)
{
    // A mount's kind holds while it is mounted: a file server is asked once.
    static MountMemo<StorageFlush> known;
    if (const std::optional<StorageFlush> flush = known.find(fd))
        return *flush;
    struct statfs fs {};
    if (::fstatfs(fd, &fs) != 0)
        return StorageFlush::EachFile; // not kept: asked again next time
    const StorageFlush flush = flushOfKind(static_cast<unsigned long>(fs.f_type), device);
    known.keep(fd, flush);
    return flush;
}

bool LittleElseToFlush(qint64 ours)
{
    QFile info(QStringLiteral("/proc/meminfo"));
    if (!info.open(QIODevice::ReadOnly))
        return false;
    qint64 waiting = 0;
    for (const QByteArray &line : info.readAll().split('\n'))
        if (line.startsWith("Dirty:") || line.startsWith("Writeback:"))
            waiting += line.mid(line.indexOf(':') + 1).trimmed().split(' ').first().toLongLong();
    return waiting - ours / 1024 <= LittleKiB;
}
