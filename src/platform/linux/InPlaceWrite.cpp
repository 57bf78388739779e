#include "platform/linux/InPlaceWrite.h"

#include "base/Failure.h"
#include "platform/SystemReason.h"
#include "platform/linux/FileContent.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

bool outOfSpace(int error)
{
    return error == ENOSPC || error == EDQUOT;
}

// Copy-on-write file systems put every rewritten block somewhere new, so a
// reservation over a file's own blocks promises nothing there.
bool copyOnWrite(const struct statfs &fs)
{
    switch (static_cast<unsigned long>(fs.f_type)) {
    case BTRFS_SUPER_MAGIC:
    case 0x2FC12FC1UL: // ZFS
    case 0xCA451A4EUL: // bcachefs
        return true;
    default:
        return false;
    }
}

// Puts `staged`'s content over `out`: a clone where the file system shares
// blocks (nothing new to write, so nothing to run out of half-way), a copy
// elsewhere. Returns 0 or an errno; a failure may leave `out` part written.
int putInPlace(int staged, int out)
{
    struct stat status {};
    if (::fstat(staged, &status) != 0)
        return errno;
    if (::ioctl(out, FICLONE, staged) == 0)
        return ::ftruncate(out, status.st_size) == 0 ? 0 : errno;
    if (errno != EOPNOTSUPP && errno != ENOTTY && errno != EXDEV && errno != EINVAL &&
        errno != ETXTBSY && errno != EPERM)
        return errno;
    return CopyFileContent(staged, out, false);
}

} // namespace

void WriteInPlace(const QString &target, int source, int out, off_t size, int folder,
                  Scratch staged)
{
    struct statfs fs {};
    const bool cow = ::fstatfs(out, &fs) == 0 && copyOnWrite(fs);
    bool reserved = false;
    if (!cow) {
        reserved = ::fallocate(out, FALLOC_FL_KEEP_SIZE, 0, size) == 0;
        if (!reserved && outOfSpace(errno))
            FailCopy(target, SystemReason(errno));
    }
    if (!reserved && !staged.fd.valid()) {
        staged = CreateScratch(folder, 0600, 0);
        if (staged.fd.valid())
            if (const int error = CopyFileContent(source, staged.fd.get(), true))
                FailCopy(target, SystemReason(error));
    }
    if (staged.fd.valid()) {
        if (const int error = putInPlace(staged.fd.get(), out))
            FailCopy(target, InPlaceFailureReason(error));
        return;
    }
    // Nowhere to prove the space first (a folder we cannot write): the free
    // space the file system reports is the last word before writing.
    struct stat now {};
    if (!reserved && fs.f_bsize > 0 && ::fstat(out, &now) == 0) {
        const off_t needed = cow ? size : size - now.st_size;
        if (off_t(fs.f_bavail) * off_t(fs.f_bsize) < needed)
            FailCopy(target, SystemReason(ENOSPC));
    }
    if (const int error = CopyFileContent(source, out, false))
        FailCopy(target, InPlaceFailureReason(error));
}

QString InPlaceFailureReason(int error)
{
    return QStringLiteral("%1 (it was being written in place and may be incomplete)")
        .arg(SystemReason(error));
}
