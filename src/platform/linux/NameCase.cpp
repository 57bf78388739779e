#include "platform/linux/NameCase.h"

#include "platform/NarrowNames.h"
#include "platform/linux/PathBytes.h"
#include "platform/linux/UniqueFd.h"

#include <QFile>
#include <QString>
#include <fcntl.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/vfs.h>

bool IgnoresCase(int folder)
{
    struct statfs fs {};
    if (::fstatfs(folder, &fs) == 0) {
        switch (static_cast<unsigned long>(fs.f_type)) {
        case MSDOS_SUPER_MAGIC:
        case EXFAT_SUPER_MAGIC:
        case FUSE_SUPER_MAGIC:
        case CIFS_SUPER_MAGIC:
        case SMB2_SUPER_MAGIC:
        case 0x7366746EUL: // NTFS
        case ISOFS_SUPER_MAGIC:
        case 0x15013346UL: // UDF
        case 0x786F4256UL: // VirtualBox shared folders
            return true;
        default:
            break;
        }
    }
    const UniqueFd open(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    int flags = 0;
    return open.valid() && ::ioctl(open.get(), FS_IOC_GETFLAGS, &flags) == 0 &&
           (flags & FS_CASEFOLD_FL);
}

QByteArray CaseFolded(const QByteArray &name)
{
    return NarrowNameText(name).toCaseFolded().toUtf8();
}
