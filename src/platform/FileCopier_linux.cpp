#include "engine/Failure.h"
#include "platform/FileCopier.h"

#include <QByteArray>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Big enough that the plain read/write loop is not dominated by system calls.
constexpr size_t BufferSize = 1024 * 1024;

QString osReason(int error)
{
    return qt_error_string(error);
}

[[noreturn]] void fail(const QString &target, QString reason)
{
    // A NUL would cut the message short wherever it is shown.
    QString shown = target;
    shown.replace(QChar(0), QLatin1String("\\0"));
    throw Failure(QStringLiteral("Cannot copy to \"%1\": %2").arg(shown, reason));
}

// Why `name` cannot be handed to the OS unchanged; empty when it can. The OS
// stops at a NUL, and text that does not survive encoding would name some
// other file, so such names are refused rather than shortened or altered.
QString nameProblem(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("the name is empty");
    if (name.contains(QChar(0)))
        return QStringLiteral("the name contains a NUL character");
    if (name.contains(QChar(QChar::ReplacementCharacter)))
        return QStringLiteral("the name contains a character that could not be read (U+FFFD)");
    if (QFile::decodeName(QFile::encodeName(name)) != name)
        return QStringLiteral("the name contains text that cannot be part of a file name");
    return {};
}

// Read without setting it: setting, even briefly, would widen the mode of a
// file another thread creates meanwhile.
mode_t currentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(mask);
            }
        }
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// True for copy_file_range errors that only mean "not here": the plain loop
// can still do the copy.
bool rangeCopyUnavailable(int error)
{
    return error == ENOSYS || error == EXDEV || error == EINVAL || error == EOPNOTSUPP ||
           error == ENOTSUP || error == EPERM || error == ETXTBSY || error == EBADF;
}

// The scratch file until it is renamed into place; removed on every other way
// out, so a failed copy leaves nothing behind.
struct Scratch {
    QByteArray path;
    int fd = -1;

    ~Scratch()
    {
        if (fd >= 0)
            ::close(fd);
        if (!path.isEmpty())
            ::unlink(path.constData());
    }

    int close()
    {
        const int result = ::close(fd);
        fd = -1;
        return result;
    }
};

} // namespace

struct FileCopier::Impl {
    QString sourcePath;
    int fd = -1;
    struct stat sourceStat {};
    QString sourceProblem; // why the source cannot be read; empty when it can
    mode_t umask = 022;
    std::unique_ptr<char[]> buffer;

    void recordSourceProblem(const QString &reason)
    {
        sourceProblem = QStringLiteral("cannot read \"%1\": %2").arg(sourcePath, reason);
    }

    int copyContent(int out);
    bool linkNewFile(const QByteArray &folder, const QByteArray &finalPath, const QString &target);
};

FileCopier::FileCopier(const QString &sourcePath) : d(std::make_unique<Impl>())
{
    d->sourcePath = sourcePath;

    // Read once: new targets get the source's mode less the umask, as with cp.
    d->umask = currentUmask();

    if (const QString problem = nameProblem(sourcePath); !problem.isEmpty()) {
        d->recordSourceProblem(problem);
        return;
    }
    // O_NONBLOCK so that a FIFO given as source cannot block us waiting for a
    // writer; it is refused below as not a regular file.
    d->fd = ::open(QFile::encodeName(sourcePath).constData(),
                   O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (d->fd < 0) {
        d->recordSourceProblem(osReason(errno));
        return;
    }
    if (::fstat(d->fd, &d->sourceStat) != 0) {
        d->recordSourceProblem(osReason(errno));
    } else if (S_ISDIR(d->sourceStat.st_mode)) {
        d->recordSourceProblem(osReason(EISDIR));
    } else if (!S_ISREG(d->sourceStat.st_mode)) {
        d->recordSourceProblem(QStringLiteral("it is not a regular file"));
    } else {
        const int flags = ::fcntl(d->fd, F_GETFL);
        if (flags != -1)
            ::fcntl(d->fd, F_SETFL, flags & ~O_NONBLOCK);
        return;
    }
    ::close(d->fd);
    d->fd = -1;
}

FileCopier::~FileCopier()
{
    if (d->fd >= 0)
        ::close(d->fd);
}

QString FileCopier::scratchPrefix()
{
    return QStringLiteral(".kelvarro-scratch-");
}

// Copies the source's current content to `out`, fastest way first.
// Returns 0 or the errno of the call that failed.
int FileCopier::Impl::copyContent(int out)
{
    struct stat now {};
    if (::fstat(fd, &now) != 0)
        return errno;
    const off_t size = now.st_size;

#ifdef FICLONE
    // Shares the blocks on file systems that can (btrfs, xfs); any error just
    // means this file system or pair of folders cannot, so go on.
    if (::ioctl(out, FICLONE, fd) == 0)
        return 0;
#endif

    // Explicit offsets: the source fd is shared by all targets, its own
    // offset must not matter.
    off_t offset = 0;
    while (offset < size) {
        const ssize_t n = ::copy_file_range(fd, &offset, out, nullptr, size_t(size - offset), 0);
        if (n > 0)
            continue;
        if (n == 0)
            break; // the source shrank, or a file system that cannot say: the loop below decides
        if (errno == EINTR)
            continue;
        if (rangeCopyUnavailable(errno))
            break;
        return errno;
    }

    // Plain loop from where the range copy stopped; `out`'s own offset is
    // already there.
    if (offset < size && !buffer)
        buffer.reset(new char[BufferSize]);
    while (offset < size) {
        const size_t want = std::min(BufferSize, size_t(size - offset));
        const ssize_t got = ::pread(fd, buffer.get(), want, offset);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (got == 0)
            break; // the source shrank meanwhile: copy what is there
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(out, buffer.get() + done, size_t(got - done));
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            if (put == 0)
                return EIO;
            done += put;
        }
        offset += got;
    }
    return 0;
}

// A new target is written as a file without a name in its folder and given
// its name only when complete: no half-written file is ever seen, not even
// after a crash, and it costs one folder update instead of a scratch name's
// three. False when this file system or kernel cannot: the caller then takes
// the scratch-name way, which also reports any real error in its own words.
bool FileCopier::Impl::linkNewFile(const QByteArray &folder, const QByteArray &finalPath,
                                   const QString &target)
{
#ifdef O_TMPFILE
    // The creation mode is masked by the umask (or the folder's default ACL),
    // as for any new file.
    const int out =
        ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, sourceStat.st_mode & 0777);
    if (out < 0)
        return false;
    if (const int error = copyContent(out); error != 0) {
        ::close(out);
        fail(target, osReason(error));
    }
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(out);
    const bool linked = ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, finalPath.constData(),
                                 AT_SYMLINK_FOLLOW) == 0;
    ::close(out);
    return linked;
#else
    Q_UNUSED(folder);
    Q_UNUSED(finalPath);
    Q_UNUSED(target);
    return false;
#endif
}

void FileCopier::copyTo(const QString &target)
{
    if (const QString problem = nameProblem(target); !problem.isEmpty())
        fail(target, problem);
    if (!d->sourceProblem.isEmpty())
        fail(target, d->sourceProblem);

    const QByteArray given = QFile::encodeName(target);
    QByteArray finalPath = given;
    struct stat old {};
    bool exists = ::lstat(given.constData(), &old) == 0;
    if (!exists && errno != ENOENT)
        fail(target, osReason(errno));
    if (exists && S_ISLNK(old.st_mode)) {
        if (::stat(given.constData(), &old) != 0) {
            if (errno == ENOENT)
                fail(target, QStringLiteral("not writing through dangling symbolic link"));
            fail(target, osReason(errno));
        }
        if (S_ISREG(old.st_mode)) {
            // Keep the link, replace the file it leads to, as cp does.
            char *resolved = ::realpath(given.constData(), nullptr);
            if (!resolved)
                fail(target, osReason(errno));
            finalPath = resolved;
            std::free(resolved);
        }
    }
    if (exists) {
        if (S_ISDIR(old.st_mode))
            fail(target, osReason(EISDIR));
        // A FIFO would block on open and renaming over a device node would
        // replace it with a plain file: leave every non-regular file alone.
        if (!S_ISREG(old.st_mode))
            fail(target, QStringLiteral("it is not a regular file"));
        if (old.st_dev == d->sourceStat.st_dev && old.st_ino == d->sourceStat.st_ino)
            fail(target, QStringLiteral("it is the file being copied"));
        // Root passes access() for any mode, but a file with no write bit at
        // all was made read-only on purpose.
        if ((old.st_mode & 0222) == 0)
            fail(target, osReason(EACCES));
        if (::access(given.constData(), W_OK) != 0)
            fail(target, osReason(errno));
    } else if (given.endsWith('/')) {
        // "name/" asks for a folder; do not create the file "name" instead.
        fail(target, osReason(EISDIR));
    }

    const qsizetype slash = finalPath.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : finalPath.left(qMax(slash, 1));
    if (!exists && d->linkNewFile(folder, finalPath, target))
        return;

    // Beside the final file, so the rename stays on one file system. The
    // name is short so a target close to NAME_MAX still leaves it room.
    Scratch scratch;
    QByteArray scratchPath = slash < 0 ? QByteArray() : finalPath.left(slash + 1);
    scratchPath += QFile::encodeName(scratchPrefix()) + "XXXXXX";
    scratch.fd = ::mkostemp(scratchPath.data(), O_CLOEXEC);
    if (scratch.fd < 0)
        fail(target, osReason(errno));
    scratch.path = scratchPath;

    if (const int error = d->copyContent(scratch.fd); error != 0)
        fail(target, osReason(error));

    // Owner before mode (chown clears set-id bits), both after the content
    // (writing clears them for non-root).
    mode_t mode = d->sourceStat.st_mode & 0777 & ~d->umask;
    if (exists) {
        mode = old.st_mode & 07777;
        if (::geteuid() == 0 && ::fchown(scratch.fd, old.st_uid, old.st_gid) != 0) {
            // Best effort: the file system may not keep owners.
        }
    }
    // EPERM/EOPNOTSUPP: a file system without Unix modes; the content matters more.
    if (::fchmod(scratch.fd, mode) != 0 && errno != EPERM && errno != EOPNOTSUPP)
        fail(target, osReason(errno));

    // Network file systems may report a failed write only at close.
    if (scratch.close() != 0)
        fail(target, osReason(errno));
    if (::rename(scratch.path.constData(), finalPath.constData()) != 0)
        fail(target, osReason(errno));
    scratch.path.clear();
}
