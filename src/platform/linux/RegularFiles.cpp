#include "platform/RegularFiles.h"

#include "base/Failure.h"
#include "platform/SystemReason.h"
#include "platform/linux/OpenRegular.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The path as the system takes it; empty when it cannot be one (a NUL would
// cut it short, text that does not survive encoding would name another file).
QByteArray encoded(const QString &path)
{
    if (path.isEmpty() || path.contains(QChar(0)))
        return {};
    QByteArray bytes = QFile::encodeName(path);
    return QFile::decodeName(bytes) == path ? bytes : QByteArray();
}

[[noreturn]] void fail(const QString &path, int error)
{
    throw Failure(Failure::Action::Read, path, OpenRegularReason(error));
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
    // Sized by what the file claims, one spare byte to see its end without
    // growing; a file that grows meanwhile is read to its new end.
    QByteArray bytes;
    bytes.resize(qMax<qint64>(st.st_size, 0) + 1);
    qsizetype size = 0;
    for (;;) {
        if (size == bytes.size())
            bytes.resize(bytes.size() + qMax<qsizetype>(bytes.size() / 2, 64 * 1024));
        const ssize_t got = ::read(file.get(), bytes.data() + size, size_t(bytes.size() - size));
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
