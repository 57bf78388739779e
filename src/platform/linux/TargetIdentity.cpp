#include "platform/linux/TargetIdentity.h"

#include "platform/linux/ExistingTarget.h"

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
    if (::fstat(replacement, &now) != 0)
        return false;
    // Owner before mode and attributes: a change of owner clears set-id bits
    // and may reset the ACL's meaning.
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
        ::fchown(replacement, old.st_uid, old.st_gid) != 0)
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
    for (const QByteArray &name : names.split('\0')) {
        if (name.isEmpty() || name == "security.capability")
            continue;
        if (!copyAttribute(target, replacement, name.constData()))
            return false;
    }
    // Last, so the ACL's mask matches the old mode exactly; a mode the system
    // will not set as asked (a group we are not in) counts as not given.
    const mode_t mode = old.st_mode & 07777;
    return ::fchmod(replacement, mode) == 0 && ::fstat(replacement, &now) == 0 &&
           (now.st_mode & 07777) == mode;
}

void GiveInodeFlags(int replacement, int target)
{
    // What a user may set and a file written in place keeps; not immutable
    // or append-only, which would stop the copy itself.
    constexpr int Kept = FS_SYNC_FL | FS_NODUMP_FL | FS_NOATIME_FL | FS_NOCOW_FL | FS_COMPR_FL |
                         FS_NOCOMP_FL | FS_DIRSYNC_FL;
    int flags = 0, now = 0;
    if (target < 0 || ::ioctl(target, FS_IOC_GETFLAGS, &flags) != 0 || (flags & Kept) == 0 ||
        ::ioctl(replacement, FS_IOC_GETFLAGS, &now) != 0)
        return;
    const int wanted = (now & ~Kept) | (flags & Kept);
    if (wanted != now)
        ::ioctl(replacement, FS_IOC_SETFLAGS, &wanted); // where it can: the copy goes on
}
