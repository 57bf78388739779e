#include "platform/OrdinaryFiles.h"

#include "platform/windows/WinFiles.h"

#include <algorithm>

namespace {

// Folders, hidden and system files are not ordinary; a link counts as what
// it leads to, which only opening it tells.
bool isOrdinary(const WIN32_FIND_DATAW &found, const std::wstring &folder)
{
    constexpr DWORD excluded =
        FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    if (found.dwFileAttributes & excluded)
        return false;
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return true;
    const UniqueHandle file = OpenForQuery(folder + found.cFileName);
    BY_HANDLE_FILE_INFORMATION info{};
    return file.valid() && ::GetFileInformationByHandle(file.get(), &info) &&
           !(info.dwFileAttributes & excluded);
}

} // namespace

QStringList FindOrdinaryFiles(const QString &pattern)
{
    // A trailing separator asks for a folder's content, not a file.
    if (pattern.isEmpty() || pattern.contains(QChar(0)) || pattern.endsWith(QLatin1Char('/')) ||
        pattern.endsWith(QLatin1Char('\\')))
        return {};
    const std::wstring search = LongPath(pattern);
    const std::size_t separator = search.find_last_of(L'\\');
    if (search.empty() || separator == std::wstring::npos)
        return {};
    const std::wstring folder = search.substr(0, separator + 1);

    // The system's own matching: "*" and "?", "*.*" for every name, and
    // short 8.3 names matching too, as every Windows program's search does.
    WIN32_FIND_DATAW found{};
    const HANDLE listing = ::FindFirstFileW(search.c_str(), &found);
    if (listing == INVALID_HANDLE_VALUE)
        return {};
    QStringList names;
    do {
        if (isOrdinary(found, folder))
            names.append(QString::fromWCharArray(found.cFileName));
    } while (::FindNextFileW(listing, &found));
    ::FindClose(listing);

    SortOrdinaryNames(names);
    return names;
}
