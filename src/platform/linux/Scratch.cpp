#include "platform/linux/Scratch.h"

#include "platform/FileCopier.h"

#include <QFile>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whether an unnamed file can be named by its descriptor: unknown until
// tried (copiers may run in threads).
enum NamingByDescriptor { Untried, Works, Refused };
std::atomic<int> byDescriptor = Untried;

QByteArray randomScratchName()
{
    return QFile::encodeName(FileCopier::randomScratchName());
}

} // namespace

Scratch::Scratch(Scratch &&other) noexcept
    : folder(other.folder), fd(std::move(other.fd)), name(std::exchange(other.name, {}))
{
}

Scratch &Scratch::operator=(Scratch &&other) noexcept
{
    discard();
    folder = other.folder;
    fd = std::move(other.fd);
    name = std::exchange(other.name, {});
    return *this;
}

void Scratch::discard()
{
    if (!name.isEmpty())
        ::unlinkat(folder, name.constData(), 0);
    name.clear();
    fd.reset();
}

// Names an unnamed file: by its descriptor where the system lets us (root,
// or a kernel that allows it for one's own files), which spares a lookup
// through /proc; else through /proc.
bool Scratch::linkUnnamed(const QByteArray &target)
{
    if (byDescriptor != Refused) {
        if (::linkat(fd.get(), "", folder, target.constData(), AT_EMPTY_PATH) == 0) {
            byDescriptor = Works;
            return true;
        }
        if (errno != ENOENT && errno != EPERM)
            return false;
        byDescriptor = Refused;
    }
    return ::linkat(AT_FDCWD, procPath(fd.get()).constData(), folder, target.constData(),
                    AT_SYMLINK_FOLLOW) == 0;
}

bool Scratch::linkAs(const QByteArray &target)
{
    // A named scratch takes its name by a rename that refuses to replace,
    // one request where the file system has it (a link and an unlink cost
    // two, and a round trip each on a file server), else by a hard link.
    if (!name.isEmpty() &&
        ::renameat2(folder, name.constData(), folder, target.constData(), RENAME_NOREPLACE) == 0) {
        name.clear();
        return true;
    }
    bool linked = false;
    if (name.isEmpty())
        linked = linkUnnamed(target);
    else if (errno == EINVAL || errno == ENOSYS)
        linked = ::linkat(folder, name.constData(), folder, target.constData(), 0) == 0;
    if (!linked && !name.isEmpty() && (errno == EPERM || errno == EOPNOTSUPP))
        linked = renameNoReplace(target);
    const int error = errno;
    if (!name.isEmpty())
        ::unlinkat(folder, std::exchange(name, {}).constData(), 0);
    errno = error;
    return linked;
}

// For a file system without hard links (FAT, exFAT): a rename that refuses
// to replace, or, where the system has none, one after looking.
bool Scratch::renameNoReplace(const QByteArray &target)
{
    if (::renameat2(folder, name.constData(), folder, target.constData(), RENAME_NOREPLACE) == 0) {
        name.clear();
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    struct stat there {};
    if (::fstatat(folder, target.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return false;
    }
    if (errno != ENOENT || ::renameat(folder, name.constData(), folder, target.constData()) != 0)
        return false;
    name.clear();
    return true;
}

bool Scratch::renameOver(const QByteArray &target)
{
    if (name.isEmpty()) {
        // An unnamed file cannot replace a name directly: a scratch name
        // stands for it for as long as the rename takes.
        for (int tries = 0; name.isEmpty(); ++tries) {
            const QByteArray candidate = randomScratchName();
            if (linkUnnamed(candidate))
                name = candidate;
            else if (errno != EEXIST || tries > 100)
                return false;
        }
    }
    if (::renameat(folder, name.constData(), folder, target.constData()) != 0)
        return false;
    name.clear();
    return true;
}

// Whether an unnamed file is sure to be given a name: by its descriptor,
// or through /proc (missing in some containers and chroots). Where neither
// is sure, a named scratch file is used instead.
bool unnamedCanBeNamed(int fd)
{
    return byDescriptor == Works || ::access(procPath(fd).constData(), F_OK) == 0;
}

Scratch CreateScratch(int folder, mode_t mode)
{
    Scratch scratch;
    scratch.folder = folder;
    // The creation mode is masked by the umask (or the folder's default ACL),
    // as for any new file.
    scratch.fd.reset(::openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode));
    if (scratch.fd.valid() && !unnamedCanBeNamed(scratch.fd.get())) {
        // Asked once: named by its descriptor now, it serves as a named
        // scratch, and the next ones stay unnamed.
        const QByteArray name = randomScratchName();
        if (byDescriptor == Untried &&
            ::linkat(scratch.fd.get(), "", folder, name.constData(), AT_EMPTY_PATH) == 0) {
            byDescriptor = Works;
            scratch.name = name;
            return scratch;
        }
        if (errno == ENOENT || errno == EPERM)
            byDescriptor = Refused;
        scratch.fd.reset();
        errno = EOPNOTSUPP;
    }
    if (scratch.fd.valid() || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
        return scratch;
    // No unnamed files here: a scratch name, short so that a target close to
    // NAME_MAX still leaves room for it.
    for (int tries = 0; tries < 100; ++tries) {
        const QByteArray name = randomScratchName();
        scratch.fd.reset(::openat(folder, name.constData(),
                                  O_CREAT | O_EXCL | O_RDWR | O_NOFOLLOW | O_CLOEXEC, mode));
        if (scratch.fd.valid()) {
            scratch.name = name;
            return scratch;
        }
        if (errno != EEXIST)
            break;
    }
    return scratch;
}
