#include "platform/windows/FileContent.h"

#include <algorithm>
#include <vector>

namespace {

constexpr DWORD ChunkSize = 1 << 20;

bool seek(HANDLE file, LONGLONG offset)
{
    LARGE_INTEGER to{};
    to.QuadPart = offset;
    return ::SetFilePointerEx(file, to, nullptr, FILE_BEGIN);
}

// Copies from `source` to `out`, each at its own position, until `limit`
// bytes are copied (-1: until the source ends); `copied` says how many were.
DWORD copyBytes(HANDLE source, HANDLE out, LONGLONG limit, LONGLONG &copied)
{
    std::vector<char> buffer(ChunkSize);
    copied = 0;
    while (limit < 0 || copied < limit) {
        const DWORD wanted =
            limit < 0 ? ChunkSize : DWORD(std::min<LONGLONG>(ChunkSize, limit - copied));
        DWORD got = 0;
        if (!::ReadFile(source, buffer.data(), wanted, &got, nullptr))
            return ::GetLastError();
        if (got == 0)
            break;
        for (DWORD done = 0; done < got;) {
            DWORD wrote = 0;
            if (!::WriteFile(out, buffer.data() + done, got - done, &wrote, nullptr))
                return ::GetLastError();
            done += wrote;
        }
        copied += got;
    }
    return 0;
}

bool setEnd(HANDLE file, LONGLONG size)
{
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = size;
    return ::SetFileInformationByHandle(file, FileEndOfFileInfo, &end, sizeof end);
}

} // namespace

DWORD WriteNewContent(HANDLE source, HANDLE out, LONGLONG size)
{
    // A full disk fails here, before anything is written, where the file
    // system keeps what it grants.
    FILE_ALLOCATION_INFO reserve{};
    reserve.AllocationSize.QuadPart = size;
    if (size > 0 &&
        !::SetFileInformationByHandle(out, FileAllocationInfo, &reserve, sizeof reserve) &&
        (::GetLastError() == ERROR_DISK_FULL || ::GetLastError() == ERROR_HANDLE_DISK_FULL))
        return ::GetLastError();
    LONGLONG copied = 0;
    if (!seek(source, 0))
        return ::GetLastError();
    // Flushed with its group, before it is named.
    return copyBytes(source, out, -1, copied);
}

DWORD WriteInPlace(HANDLE source, HANDLE out, bool &touched)
{
    touched = false;
    LARGE_INTEGER old{};
    if (!::GetFileSizeEx(out, &old))
        return ::GetLastError();
    // Past the old end first: the new size is reached, or the old content
    // stays as it was (the file given back its old size).
    LONGLONG tail = 0;
    if (!seek(source, old.QuadPart) || !seek(out, old.QuadPart))
        return ::GetLastError();
    // Flushed, so that a file system that takes writes first and stores them
    // later (a network share) tells of a full disk now.
    DWORD error = copyBytes(source, out, -1, tail);
    if (error == 0 && tail > 0 && !::FlushFileBuffers(out))
        error = ::GetLastError();
    if (error != 0) {
        touched = !setEnd(out, old.QuadPart);
        return error;
    }
    // Then over the old content, and cut where the new one ends.
    touched = true;
    LONGLONG head = 0;
    if (!seek(source, 0) || !seek(out, 0))
        return ::GetLastError();
    if ((error = copyBytes(source, out, old.QuadPart, head)) != 0)
        return error;
    if (head < old.QuadPart && tail > 0)
        return ERROR_HANDLE_EOF; // the source got shorter than it was a moment ago
    // Flushed with its group.
    return setEnd(out, head + tail) ? 0 : ::GetLastError();
}
