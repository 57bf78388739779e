#include "platform/linux/SameFile.h"

#include <QFile>
#include <QString>
#include <fcntl.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/vfs.h>

namespace {

bool ignoresCase(int folder)
{
    struct statfs fs {};
    if (::fstatfs(folder, &fs) == 0) {
        switch (static_cast<unsigned long>(fs.f_type)) {
        case MSDOS_SUPER_MAGIC:
        case 0x2011BAB0UL: // exFAT
        case FUSE_SUPER_MAGIC:
        case 0xFF534D42UL: // CIFS
        case 0xFE534D42UL: // SMB2
        case 0x7366746EUL: // NTFS
        case ISOFS_SUPER_MAGIC:
        case 0x15013346UL: // UDF
        case 0x786F4256UL: // VirtualBox shared folders
            return true;
        default:
            break;
        }
    }
    // A folder of a case-folding ext4 or f2fs.
    const UniqueFd open(::open(procPath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    int flags = 0;
    return open.valid() && ::ioctl(open.get(), FS_IOC_GETFLAGS, &flags) == 0 &&
           (flags & FS_CASEFOLD_FL);
}

QString linkTarget(int fd)
{
    return QFile::symLinkTarget(QFile::decodeName(procPath(fd)));
}

} // namespace

bool IsSameFile(const WalkedPath &place, int source, const struct stat &sourceStatus)
{
    const struct stat &target = place.status;
    if (target.st_dev == sourceStatus.st_dev && target.st_ino == sourceStatus.st_ino)
        return true;
    if (target.st_dev != sourceStatus.st_dev || !ignoresCase(place.folder.get()))
        return false;
    const QString sourcePath = linkTarget(source);
    const QString targetPath =
        linkTarget(place.folder.get()) + QLatin1Char('/') + QFile::decodeName(place.name);
    return !sourcePath.isEmpty() && sourcePath.compare(targetPath, Qt::CaseInsensitive) == 0;
}
