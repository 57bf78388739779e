#include "platform/linux/InPlaceWrite.h"

#include "base/Failure.h"
#include "platform/SystemReason.h"
#include "platform/linux/FileContent.h"
#include "platform/linux/TargetIdentity.h"

#include <algorithm>
#include <vector>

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

// Whether `staged`'s content was cloned over `out`: blocks shared, nothing
// new to write, so nothing to run out of half-way. 0, or an errno; ECANCELED
// when the file system cannot clone here (`out` untouched).
int cloneInPlace(int staged, int out)
{
    struct stat status {};
    if (::fstat(staged, &status) != 0)
        return errno;
    if (::ioctl(out, FICLONE, staged) == 0)
        return ::ftruncate(out, status.st_size) == 0 ? 0 : errno;
    if (errno != EOPNOTSUPP && errno != ENOTTY && errno != EXDEV && errno != EINVAL &&
        errno != ETXTBSY && errno != EPERM)
        return errno;
    return ECANCELED;
}

int writeAll(int out, const char *data, size_t size, off_t at)
{
    for (size_t done = 0; done < size;) {
        const ssize_t put = ::pwrite(out, data + done, size - done, at + off_t(done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return put < 0 ? errno : EIO;
        done += size_t(put);
    }
    return 0;
}

// Where nothing can be reserved but blocks are written where they lie (no
// copy-on-write): takes the space the new content needs without changing a
// byte of the old, so that a full disk fails here. The new content's part
// past the old end is written, the old content's holes are filled with the
// zeros they read as, and all of it flushed (a server may say only then).
// On a failure the old length is given back: 0 or the errno (negative where
// it could not be).
int takeTheSpace(int out, int from, off_t size)
{
    struct stat old {};
    if (::fstat(out, &old) != 0)
        return errno;
    // Negative where even the old length could not be given back.
    const auto undo = [&](int error) {
        return size <= old.st_size || ::ftruncate(out, old.st_size) == 0 ? error : -errno;
    };
    std::vector<char> buffer(1 << 20);
    for (off_t at = old.st_size; at < size;) {
        const ssize_t got =
            ::pread(from, buffer.data(), std::min<size_t>(buffer.size(), size_t(size - at)), at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return undo(got < 0 ? errno : EIO);
        if (const int error = writeAll(out, buffer.data(), size_t(got), at))
            return undo(error);
        at += got;
    }
    std::fill(buffer.begin(), buffer.end(), '\0');
    const off_t end = std::min(old.st_size, size);
    for (off_t at = 0; at < end;) {
        off_t hole = ::lseek(out, at, SEEK_HOLE);
        if (hole < 0 || hole >= end)
            break; // no holes, or none the file system tells of
        off_t data = ::lseek(out, hole, SEEK_DATA);
        data = data < 0 ? end : std::min(data, end);
        for (off_t zero = hole; zero < data;) {
            const size_t part = std::min<size_t>(buffer.size(), size_t(data - zero));
            if (const int error = writeAll(out, buffer.data(), part, zero))
                return undo(error);
            zero += off_t(part);
        }
        at = data;
    }
    return ::fdatasync(out) == 0 ? 0 : undo(errno);
}

QString notWithoutRisk()
{
    return QStringLiteral("the file system cannot take the new content without risking the "
                          "old; it was left as it is");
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
        staged = CreateScratch(folder, 0600);
        if (staged.fd.valid()) {
            // The same flags as the target: btrfs clones only between files
            // alike in copy-on-write.
            GiveInodeFlags(staged.fd.get(), out);
            if (const int error = CopyFileContent(source, staged.fd.get(), true))
                FailCopy(target, SystemReason(error));
        }
    }
    const int from = staged.fd.valid() ? staged.fd.get() : source;
    if (staged.fd.valid()) {
        const int cloned = cloneInPlace(from, out);
        if (cloned == 0)
            return;
        if (cloned != ECANCELED)
            FailCopy(target, InPlaceFailureReason(cloned));
        // Refused (a snapshot, a file system without clones): the staged
        // content is copied over only once the space is sure.
        if (!reserved && cow)
            FailCopy(target, notWithoutRisk());
    }
    if (!reserved && !cow) {
        if (const int error = takeTheSpace(out, from, size))
            FailCopy(target, error > 0 ? SystemReason(error) : InPlaceFailureReason(-error));
        reserved = true;
    }
    // Nowhere to prove the space first (a copy-on-write file system, a folder
    // we cannot write): the free space the file system reports is the last
    // word before writing.
    if (!reserved && fs.f_bsize > 0 && off_t(fs.f_bavail) * off_t(fs.f_bsize) < size)
        FailCopy(target, SystemReason(ENOSPC));
    if (const int error = CopyFileContent(from, out, false))
        FailCopy(target, InPlaceFailureReason(error));
}

QString InPlaceFailureReason(int error)
{
    return QStringLiteral("%1 (it was being written in place and may be incomplete)")
        .arg(SystemReason(error));
}
