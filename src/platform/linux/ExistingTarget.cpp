#include "platform/linux/ExistingTarget.h"

#include "base/Failure.h"
#include "platform/NarrowNames.h"
#include "platform/SystemReason.h"
#include "platform/linux/PathBytes.h"
#include "platform/linux/SameFile.h"
#include "platform/linux/StorageFlush.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

// Whether the permission bits of `status` alone let us write it, as the
// kernel reads them for our user and groups (root too: a server may map it
// to nobody).
bool modeLetsUsWrite(const struct stat &status)
{
    if (status.st_uid == ::geteuid())
        return status.st_mode & S_IWUSR;
    bool inGroup = status.st_gid == ::getegid();
    if (const int count = inGroup ? 0 : ::getgroups(0, nullptr); count > 0) {
        std::vector<gid_t> groups(static_cast<std::size_t>(count));
        groups.resize(std::size_t(std::max(::getgroups(count, groups.data()), 0)));
        inGroup = std::find(groups.begin(), groups.end(), status.st_gid) != groups.end();
    }
    return status.st_mode & (inGroup ? S_IWGRP : S_IWOTH);
}

} // namespace

UniqueFd ReopenTarget(const WalkedPath &place, int flags)
{
    UniqueFd file(::open(procPath(place.file.get()).constData(), flags | O_CLOEXEC));
    if (file.valid() || errno != ENOENT)
        return file;
    // No /proc (a container, a chroot): the name in the folder held.
    file.reset(
        ::openat(place.folder.get(), place.name.constData(), flags | O_NOFOLLOW | O_CLOEXEC));
    struct stat now {};
    if (file.valid() && (::fstat(file.get(), &now) != 0 || now.st_dev != place.status.st_dev ||
                         now.st_ino != place.status.st_ino)) {
        file.reset();
        errno = ESTALE; // replaced meanwhile
    }
    return file;
}

void CheckExistingTarget(const QString &target, const WalkedPath &place, int source,
                         const struct stat &sourceStatus, const QByteArray &sourcePath)
{
    const struct stat &old = place.status;
    // A FIFO would block on open and renaming over a device node would
    // replace it with a plain file: leave every non-regular file alone.
    if (!S_ISREG(old.st_mode))
        FailCopy(target, QStringLiteral("it is not a regular file"));
    if (IsSameFile(place, PathBytes(target), source, sourceStatus, sourcePath))
        FailCopy(target, QStringLiteral("it is the file being copied"));
    // Root may write any file, but one with no write bit at all was made
    // read-only on purpose.
    if ((old.st_mode & 0222) == 0)
        FailCopy(target, SystemReason(EACCES));
    // Asked of the file reached, not of its name looked up again; by name
    // only where the kernel cannot ask a file (before Linux 5.8).
    int asked = ::faccessat(place.file.get(), "", W_OK, AT_EACCESS | AT_EMPTY_PATH);
    if (asked != 0 && (errno == EINVAL || errno == ENOSYS))
        asked = ::faccessat(place.folder.get(), place.name.constData(), W_OK,
                            AT_EACCESS | AT_SYMLINK_NOFOLLOW);
    if (asked != 0 && errno != ETXTBSY)
        FailCopy(target, SystemReason(errno));
}

void AskServerForWriting(const QString &target, const WalkedPath &place)
{
    if (!modeLetsUsWrite(place.status) &&
        StorageFlushFor(place.file.get(), place.status.st_dev) == StorageFlush::EachFile)
        OpenTargetForWriting(target, place);
}

UniqueFd OpenTargetForWriting(const QString &target, const WalkedPath &place)
{
    UniqueFd out = ReopenTarget(place, O_WRONLY | O_NOCTTY | O_NONBLOCK);
    if (!out.valid())
        FailCopy(target, SystemReason(errno));
    return out;
}
