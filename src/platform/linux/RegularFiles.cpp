#include "platform/RegularFiles.h"

#include "base/Failure.h"
#include "platform/NarrowNames.h"
#include "platform/StopRequests.h"
#include "platform/SystemReason.h"
#include "platform/linux/OpenRegular.h"
#include "platform/linux/PathBytes.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The path as the system takes it; empty when it cannot be one (a NUL would
// cut it short, text that does not survive encoding would name another file).
QByteArray encoded(const QString &path)
{
    if (path.isEmpty() || path.contains(QChar(0)))
        return {};
    QByteArray bytes = PathBytes(path);
    return NarrowNameText(bytes) == path ? bytes : QByteArray();
}

[[noreturn]] void fail(const QString &path, int error)
{
    throw Failure(Failure::Action::Read, path, OpenRegularReason(error));
}

bool isStandardInput(const QString &path)
{
    return path == QLatin1String(StandardInputName);
}

int statList(const QString &path, struct stat &status)
{
    if (isStandardInput(path))
        return ::fstat(STDIN_FILENO, &status) == 0 ? 0 : errno;
    const QByteArray name = encoded(path);
    if (name.isEmpty())
        return ENOENT;
    return ::stat(name.constData(), &status) == 0 ? 0 : errno;
}

// A FIFO opened without waiting reads as ended until a writer comes: wait
// for its first bytes, or for a writer that came and went. A stop request
// ends the wait; a writer that never comes would hold the run forever.
void awaitWriter(int fd, const QString &path)
{
    pollfd wanted{fd, POLLIN, 0};
    while (::poll(&wanted, 1, -1) < 0) {
        if (errno != EINTR)
            fail(path, errno);
        if (StopRequest() != 0)
            fail(path, EINTR);
    }
}

// Reads `fd` to its end: sized by what the file claims, one spare byte to
// see the end without growing; a file that grows meanwhile is read to its
// new end.
QByteArray readToEnd(int fd, qint64 claimed, const QString &path)
{
    QByteArray bytes;
    bytes.resize(qMax<qint64>(claimed, 0) + 1);
    qsizetype size = 0;
    for (;;) {
        if (size == bytes.size())
            bytes.resize(bytes.size() + qMax<qsizetype>(bytes.size() / 2, 64 * 1024));
        const ssize_t got = ::read(fd, bytes.data() + size, size_t(bytes.size() - size));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            fail(path, errno);
        if (got == 0)
            break;
        size += got;
    }
    bytes.truncate(size); // keeps the block: no copy of a large list
    return bytes;
}

} // namespace

int OpenRegular(const QString &path, UniqueFd &file, struct stat &status)
{
    const QByteArray name = encoded(path);
    if (name.isEmpty())
        return ENOENT;
    file.reset(::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!file.valid())
        return errno;
    if (::fstat(file.get(), &status) != 0)
        return errno;
    if (S_ISDIR(status.st_mode))
        return EISDIR;
    if (!S_ISREG(status.st_mode))
        return EINVAL;
    const int flags = ::fcntl(file.get(), F_GETFL);
    if (flags != -1)
        ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK);
    return 0;
}

QString OpenRegularReason(int error)
{
    return error == EINVAL ? QStringLiteral("it is not a regular file") : SystemReason(error);
}

bool RegularFileAt(const QString &path)
{
    const QByteArray name = encoded(path);
    struct stat st;
    return !name.isEmpty() && ::stat(name.constData(), &st) == 0 && S_ISREG(st.st_mode);
}

QString ReadingProblem(const QString &path)
{
    UniqueFd file;
    struct stat st;
    const int error = OpenRegular(path, file, st);
    return error == 0 ? QString() : OpenRegularReason(error);
}

QByteArray ReadRegularFile(const QString &path)
{
    UniqueFd file;
    struct stat st;
    if (const int error = OpenRegular(path, file, st); error != 0)
        fail(path, error);
    return readToEnd(file.get(), st.st_size, path);
}

bool ListAt(const QString &path)
{
    struct stat st;
    return statList(path, st) == 0 && (S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode) ||
                                       (isStandardInput(path) && S_ISSOCK(st.st_mode)));
}

QString ListProblem(const QString &path)
{
    struct stat st;
    if (const int error = statList(path, st); error != 0)
        return error == ENOENT || error == ENOTDIR ? QString() : SystemReason(error);
    if (S_ISDIR(st.st_mode))
        return SystemReason(EISDIR);
    if (isStandardInput(path) && ::isatty(STDIN_FILENO) == 1)
        return QStringLiteral("it is a terminal");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return QStringLiteral("it is a device");
    if (S_ISSOCK(st.st_mode))
        return QStringLiteral("it is a socket");
    return {};
}

QByteArray ReadList(const QString &path)
{
    UniqueFd opened;
    int fd = STDIN_FILENO;
    if (!isStandardInput(path)) {
        const QByteArray name = encoded(path);
        if (name.isEmpty())
            fail(path, ENOENT);
        // Not blocking: whatever stands there now is opened, never waited for.
        opened.reset(::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
        if (!opened.valid())
            fail(path, errno);
        fd = opened.get();
    }
    struct stat st;
    if (::fstat(fd, &st) != 0)
        fail(path, errno);
    if (!S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode) &&
        !(isStandardInput(path) && S_ISSOCK(st.st_mode)))
        fail(path, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    if (opened.valid()) {
        if (S_ISFIFO(st.st_mode))
            awaitWriter(fd, path);
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags == -1 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1)
            fail(path, errno);
    }
    return readToEnd(fd, S_ISREG(st.st_mode) ? st.st_size : 0, path);
}
