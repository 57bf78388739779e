/*
 * Opens, checks and reads regular files and lists, where a list may also come from standard input.
 * OpenRegular is the one opening path: it gives a Windows error plus a reason in words, and it
 * refuses devices and folders. ReadingProblem and ListProblem return only that reason.
 * ReadRegularFile and ReadList read the whole content through readToEnd and throw a Read Failure
 * on any error. RegularFileAt only queries what is at the path and reads nothing.
 */
#include "platform/RegularFiles.h"

#include "base/Failure.h"
#include "platform/windows/OpenRegular.h"

namespace {

[[noreturn]] void fail(const QString &path, const QString &reason)
{
    throw Failure(Failure::Action::Read, path, reason);
}

bool isStandardInput(const QString &path)
{
    return path == QLatin1String(StandardInputName);
}

// Reads `file` to its end: sized by what the file claims, one spare byte to
// see the end without growing; a file that grows meanwhile is read to its
// new end. A pipe ends when its writer closes it.
QByteArray readToEnd(HANDLE file, LONGLONG claimed, const QString &path)
{
    QByteArray bytes;
    // The one spare byte lets the end show without growing: a 10-byte file gets 11 bytes, the
    // first read gets 10, and the next gets 0.
    bytes.resize(qsizetype(qMax<LONGLONG>(claimed, 0)) + 1);
    qsizetype size = 0;
    for (;;) {
        // A full buffer grows by half, but by at least 64 KiB: 11 bytes become 65547.
        if (size == bytes.size())
            bytes.resize(bytes.size() + qMax<qsizetype>(bytes.size() / 2, 64 * 1024));
        // Each read asks for at most 1 GiB, so the count fits ReadFile's DWORD.
        const DWORD wanted = DWORD(qMin<qsizetype>(bytes.size() - size, 1 << 30));
        DWORD got = 0;
        if (!::ReadFile(file, bytes.data() + size, wanted, &got, nullptr)) {
            const DWORD error = ::GetLastError();
            // A pipe whose writer has closed it fails with ERROR_BROKEN_PIPE, which marks its end
            // rather than a fault.
            if (error == ERROR_BROKEN_PIPE)
                break;
            fail(path, SystemReason(error));
        }
        if (got == 0)
            break;
        size += got;
    }
    bytes.truncate(size);
    return bytes;
}

} // namespace

DWORD OpenRegular(const QString &path, UniqueHandle &file, FILE_STANDARD_INFO &info,
                  QString &reason)
{
    const std::wstring name =
        path.isEmpty() || path.contains(QChar(0)) ? std::wstring() : LongPath(path);
    // An empty path, or one with a NUL character, is never opened and counts as not found.
    DWORD error = ERROR_FILE_NOT_FOUND;
    if (!name.empty()) {
        // Backup semantics let a folder open too, so that it is refused by name below instead of
        // by a bare access error.
        file.reset(::CreateFileW(name.c_str(), GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
        error = file.valid() ? 0 : ::GetLastError();
    }
    if (error == 0 && ::GetFileType(file.get()) != FILE_TYPE_DISK) {
        reason = QStringLiteral("it is not a regular file");
        // ERROR_INVALID_FUNCTION stands for a device here; ListProblem turns it into "it is a
        // device".
        return ERROR_INVALID_FUNCTION;
    }
    // The standard information, not GetFileInformationByHandle: that asks
    // the volume for its serial too, which Wine takes long to answer.
    if (error == 0 &&
        !::GetFileInformationByHandleEx(file.get(), FileStandardInfo, &info, sizeof info))
        error = ::GetLastError();
    if (error == 0 && info.Directory) {
        reason = QStringLiteral("it is a folder");
        return ERROR_ACCESS_DENIED;
    }
    if (error != 0)
        reason = SystemReason(error);
    return error;
}

bool RegularFileAt(const QString &path)
{
    if (path.isEmpty() || path.contains(QChar(0)))
        return false;
    const UniqueHandle file = OpenForQuery(LongPath(path));
    BY_HANDLE_FILE_INFORMATION info{};
    return file.valid() && ::GetFileType(file.get()) == FILE_TYPE_DISK &&
           ::GetFileInformationByHandle(file.get(), &info) &&
           !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

QString ReadingProblem(const QString &path)
{
    UniqueHandle file;
    FILE_STANDARD_INFO info{};
    QString reason;
    // An empty reason means the file opened as a regular one.
    OpenRegular(path, file, info, reason);
    return reason;
}

QByteArray ReadRegularFile(const QString &path)
{
    UniqueHandle file;
    FILE_STANDARD_INFO info{};
    QString reason;
    if (OpenRegular(path, file, info, reason) != 0)
        fail(path, reason);
    // If the size query fails, claimed stays 0 and readToEnd grows the buffer as it goes.
    LARGE_INTEGER claimed{};
    ::GetFileSizeEx(file.get(), &claimed);
    return readToEnd(file.get(), claimed.QuadPart, path);
}

bool ListAt(const QString &path)
{
    if (!isStandardInput(path))
        return RegularFileAt(path);
    // As standard input, a file or a pipe can be a list; a console or another device cannot.
    const DWORD type = ::GetFileType(::GetStdHandle(STD_INPUT_HANDLE));
    return type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE;
}

QString ListProblem(const QString &path)
{
    if (isStandardInput(path)) {
        const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
        if (input == INVALID_HANDLE_VALUE || input == nullptr)
            return SystemReason(ERROR_INVALID_HANDLE);
        DWORD mode = 0;
        // A console is a character device too, so it is tested first in order to be named a
        // terminal.
        if (::GetConsoleMode(input, &mode))
            return QStringLiteral("it is a terminal");
        const DWORD type = ::GetFileType(input);
        if (type == FILE_TYPE_CHAR)
            return QStringLiteral("it is a device");
        return type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE ? QString()
                                                                : SystemReason(::GetLastError());
    }
    UniqueHandle file;
    FILE_STANDARD_INFO info{};
    QString reason;
    const DWORD error = OpenRegular(path, file, info, reason);
    // A missing list gives no reason here, so the caller decides what absence means.
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
        return {};
    return error == ERROR_INVALID_FUNCTION ? QStringLiteral("it is a device") : reason;
}

QByteArray ReadList(const QString &path)
{
    if (!isStandardInput(path))
        return ReadRegularFile(path);
    const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    const DWORD type = ::GetFileType(input);
    if (type != FILE_TYPE_DISK && type != FILE_TYPE_PIPE)
        fail(path, ListProblem(path));
    LARGE_INTEGER claimed{};
    // A pipe has no size: claimed becomes 0, starting with one byte that grows to 65537.
    if (type != FILE_TYPE_DISK || !::GetFileSizeEx(input, &claimed))
        claimed.QuadPart = 0;
    return readToEnd(input, claimed.QuadPart, path);
}
