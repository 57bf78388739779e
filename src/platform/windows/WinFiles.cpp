#include "platform/windows/WinFiles.h"

#include <QStringList>

std::wstring LongPath(const QString &path)
{
    std::wstring given = path.toStdWString();
    if (given.starts_with(L"\\\\?\\"))
        return given;
    const DWORD needed = ::GetFullPathNameW(given.c_str(), 0, nullptr, nullptr);
    if (needed == 0)
        return {};
    std::wstring full(needed, L'\0');
    const DWORD length = ::GetFullPathNameW(given.c_str(), needed, full.data(), nullptr);
    if (length == 0 || length >= needed)
        return {};
    full.resize(length);
    if (full.starts_with(L"\\\\?\\"))
        return full; // "//?/" in slashes, now made whole
    if (full.starts_with(L"\\\\.\\")) {
        // "\\.\Z:\..." is a file on a drive, its path made whole already:
        // the literal form names the same file, past 260 characters too.
        if (full.size() > 6 && full[5] == L':' && full[6] == L'\\')
            return L"\\\\?\\" + full.substr(4);
        return full; // a device: no long form
    }
    if (full.starts_with(L"\\\\"))
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

UniqueHandle OpenForQuery(const std::wstring &path)
{
    return UniqueHandle(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}
