#include "platform/linux/TargetIdentity.h"

#include <QByteArray>
#include <QList>
#include <cerrno>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// The attribute names of the file behind `path`, each ending in a NUL.
bool attributeNames(const QByteArray &path, QByteArray &names)
{
    for (;;) {
        const ssize_t size = ::listxattr(path.constData(), nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP; // a file system without attributes: none to keep
        names.resize(size);
        const ssize_t got = ::listxattr(path.constData(), names.data(), size_t(size));
        if (got >= 0) {
            names.resize(got);
            return true;
        }
        if (errno != ERANGE)
            return false;
    }
}

bool copyAttribute(const QByteArray &from, int to, const char *name)
{
    QByteArray value;
    for (;;) {
        const ssize_t size = ::getxattr(from.constData(), name, nullptr, 0);
        if (size < 0)
            return errno == ENODATA; // gone meanwhile
        value.resize(size);
        const ssize_t got = ::getxattr(from.constData(), name, value.data(), size_t(size));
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

    const QByteArray target = procPath(place.file.get());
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
