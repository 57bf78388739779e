#include "platform/linux/NameCase.h"

#include "platform/NarrowNames.h"
#include "platform/linux/PathBytes.h"
#include "platform/linux/UniqueFd.h"

#include <QFile>
#include <QString>
#include <cctype>
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

// Asks the folder: a name of it with a letter, spelled in other case, leads
// to the same file where the folder ignores case. Unknown (-1) when it holds
// no such name.
int answerOf(int folder)
{
    const int open = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *listing = open >= 0 ? ::fdopendir(open) : nullptr;
    if (!listing) {
        if (open >= 0)
            ::close(open);
        return -1;
    }
    int answer = -1;
    while (const dirent *entry = ::readdir(listing)) {
        QByteArray other(entry->d_name);
        for (char &c : other)
            c = std::isupper(uchar(c)) ? char(std::tolower(uchar(c)))
                                       : char(std::toupper(uchar(c)));
        if (other == entry->d_name)
            continue; // no letter to turn
        struct stat one {
        }, two{};
        if (::fstatat(folder, entry->d_name, &one, AT_SYMLINK_NOFOLLOW) != 0)
            continue; // gone meanwhile
        if (::fstatat(folder, other.constData(), &two, AT_SYMLINK_NOFOLLOW) != 0) {
            answer = 0;
            break;
        }
        if (two.st_dev == one.st_dev && two.st_ino == one.st_ino) {
            answer = 1;
            break;
        }
        // Another file, or one a driver numbers by spelling: no answer here.
    }
    ::closedir(listing);
    return answer;
}

} // namespace

bool IgnoresCase(int folder)
{
    if (const int answer = answerOf(folder); answer >= 0)
        return answer == 1;
    // An empty folder cannot be asked: taken to ignore case where its file
    // system usually does, which at worst names a group early.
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
