#include "platform/linux/TargetIdentity.h"

#include "platform/linux/CachedStatus.h"
#include "platform/linux/ExistingTarget.h"
#include "platform/linux/MountMemo.h"

#include <QByteArray>
#include <QList>
#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// The file whose attributes are read: by its path through /proc (which
// needs no right to read it), else open.
struct AttributeSource {
    QByteArray path;
    UniqueFd fd;
    ssize_t list(char *names, size_t size) const
    {
        return fd.valid() ? ::flistxattr(fd.get(), names, size)
                          : ::listxattr(path.constData(), names, size);
    }
    ssize_t get(const char *name, void *value, size_t size) const
    {
        return fd.valid() ? ::fgetxattr(fd.get(), name, value, size)
                          : ::getxattr(path.constData(), name, value, size);
    }
};

// The attribute names of the file, each ending in a NUL.
bool attributeNames(const AttributeSource &from, QByteArray &names)
{
    for (;;) {
        const ssize_t size = from.list(nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP; // a file system without attributes: none to keep
        names.resize(size);
        const ssize_t got = from.list(names.data(), size_t(size));
        if (got >= 0) {
            names.resize(got);
            return true;
        }
        if (errno != ERANGE)
            return false;
    }
}

bool copyAttribute(const AttributeSource &from, int to, const char *name)
{
    QByteArray value;
    for (;;) {
        const ssize_t size = from.get(name, nullptr, 0);
        if (size < 0)
            return errno == ENODATA; // gone meanwhile
        value.resize(size);
        const ssize_t got = from.get(name, value.data(), size_t(size));
        if (got >= 0) {
            value.resize(got);
            break;
        }
        if (errno != ERANGE)
            return false;
    }
    return ::fsetxattr(to, name, value.constData(), size_t(value.size()), 0) == 0;
}

} // namespace

bool GiveIdentity(int replacement, const WalkedPath &place)
{
    const struct stat &old = place.status;
    struct stat now {};
    // Made by us a moment ago: owner and mode as its creation left them.
    if (CachedStatus(replacement, "", AT_EMPTY_PATH, now) != 0)
        return false;
    // Owner before mode and attributes: a change of owner clears set-id bits
    // and may reset the ACL's meaning.
    const bool owned = now.st_uid == old.st_uid && now.st_gid == old.st_gid;
    if (!owned && ::fchown(replacement, old.st_uid, old.st_gid) != 0)
        return false;

    AttributeSource target{procPath(place.file.get()), {}};
    if (::access(target.path.constData(), F_OK) != 0) {
        target.fd = ReopenTarget(place, O_RDONLY | O_NONBLOCK);
        if (!target.fd.valid())
            return false;
    }
    QByteArray names;
    if (!attributeNames(target, names))
        return false;
    bool copied = false;
    for (const QByteArray &name : names.split('\0')) {
        if (name.isEmpty() || name == "security.capability")
            continue;
        if (!copyAttribute(target, replacement, name.constData()))
            return false;
        copied = true;
    }
    const mode_t mode = old.st_mode & 07777;
    if (owned && !copied && (now.st_mode & 07777) == mode)
        return true; // made with the old mode, and nothing since has changed it
    // Last, so the ACL's mask matches the old mode exactly; a mode the system
    // will not set as asked (a group we are not in) counts as not given.
    return ::fchmod(replacement, mode) == 0 && ::fstat(replacement, &now) == 0 &&
           (now.st_mode & 07777) == mode;
}

namespace {

// File systems that have no inode flags: a file server is not asked at every copy.
MountMemo<bool> withoutFlags;

} // namespace

void GiveInodeFlags(int replacement, const WalkedPath &place)
{
    if (!withoutFlags.find(place.file.get()))
        GiveInodeFlags(replacement, ReopenTarget(place, O_RDONLY | O_NONBLOCK).get());
}

void GiveInodeFlags(int replacement, int target)
{
    // What a user may set and a file written in place keeps; not immutable
    // or append-only, which would stop the copy itself.
    constexpr int Kept = FS_SYNC_FL | FS_NODUMP_FL | FS_NOATIME_FL | FS_NOCOW_FL | FS_COMPR_FL |
                         FS_NOCOMP_FL | FS_DIRSYNC_FL;
    int flags = 0, now = 0;
    if (target < 0 || withoutFlags.find(target)) {
        return;
    } else if (::ioctl(target, FS_IOC_GETFLAGS, &flags) != 0) {
        if (errno == ENOTTY || errno == ENOTSUP || errno == ENOSYS || errno == EINVAL)
            withoutFlags.keep(target, true);
        return;
    }
    if ((flags & Kept) == 0 || ::ioctl(replacement, FS_IOC_GETFLAGS, &now) != 0)
        return;
    const int wanted = (now & ~Kept) | (flags & Kept);
    if (wanted != now)
        ::ioctl(replacement, FS_IOC_SETFLAGS, &wanted); // where it can: the copy goes on
}
