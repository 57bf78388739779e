#include "platform/windows/RealPath.h"

UniqueHandle OpenFollowingLinks(const std::wstring &path, bool &dangling)
{
    dangling = false;
    UniqueHandle itself(::CreateFileW(
        path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
        nullptr));
    FILE_BASIC_INFO info{};
    if (!itself.valid() ||
        !::GetFileInformationByHandleEx(itself.get(), FileBasicInfo, &info, sizeof info) ||
        !(info.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return itself;
    // Opened plainly, any reparse point leads where Windows' own programs
    // go: a link to its file, any other one to the file itself.
    UniqueHandle followed = OpenForQuery(path);
    const DWORD error = ::GetLastError();
    dangling =
        !followed.valid() && (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND);
    ::SetLastError(error);
    return followed;
}

std::wstring RealPath(HANDLE file, const std::wstring &path)
{
    std::wstring real(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetFinalPathNameByHandleW(file, real.data(), DWORD(real.size()),
                                                         FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0)
            break;
        if (length < real.size()) {
            real.resize(length);
            return real;
        }
        real.resize(length);
    }
    // A file system that cannot tell an open file's path (some network
    // redirectors): the folder as written and the file's own name there,
    // unless that name is a link, whose file could be anywhere.
    const DWORD error = ::GetLastError();
    WIN32_FIND_DATAW entry{};
    const HANDLE search = ::FindFirstFileW(path.c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return {};
    if (!::FindClose(search))
        return {};
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        ::SetLastError(error);
        return {};
    }
    return path.substr(0, path.find_last_of(L'\\') + 1) + entry.cFileName;
}
