#include "platform/windows/FileIdentity.h"

#include "platform/windows/RealPath.h"

#include <QString>

#include <winternl.h>

#include <algorithm>
#include <cstring>

namespace {

// FileIdInfo's class and answer (Windows 8 and later; declared here, as the
// headers give them only to programs that need Windows 8).
constexpr auto FileIdInfoClass = FILE_INFO_BY_HANDLE_CLASS(18);
struct IdInfo {
    ULONGLONG VolumeSerialNumber;
    BYTE FileId[16];
};

// 0 and all ones are no ID: what a file system without IDs answers.
bool isId(const std::array<BYTE, 16> &id)
{
    return std::any_of(id.cbegin(), id.cend(), [](BYTE b) { return b != 0; }) &&
           std::any_of(id.cbegin(), id.cend(), [](BYTE b) { return b != 0xFF; });
}

} // namespace

bool IdentityOf(HANDLE file, const std::wstring &path, FileIdentity &identity)
{
    identity = {};
    IdInfo full{};
    if (::GetFileInformationByHandleEx(file, FileIdInfoClass, &full, sizeof full)) {
        identity.volume = full.VolumeSerialNumber;
        std::memcpy(identity.id.data(), full.FileId, sizeof full.FileId);
        if (identity.volume != 0 && isId(identity.id))
            return true;
    }
    // Before Windows 8, or a file system that has no 128-bit IDs.
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileInformationByHandle(file, &info)) {
        identity = {};
        identity.volume = info.dwVolumeSerialNumber;
        const ULONGLONG index = (ULONGLONG(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
        std::memcpy(identity.id.data(), &index, sizeof index);
        if (identity.volume != 0 && isId(identity.id) && index != ~ULONGLONG(0))
            return true;
    }
    // No ID, or no volume to hold it to: the path the file has now, as the
    // file system spells it.
    identity = {};
    const std::wstring real = RealPath(file, path);
    if (real.empty())
        return false;
    identity.path = QString::fromStdWString(real).toCaseFolded().toStdWString();
    return true;
}

ULONGLONG FileIndexOf(HANDLE file)
{
    IO_STATUS_BLOCK status{};
    LARGE_INTEGER index{};
    if (::NtQueryInformationFile(file, &status, &index, sizeof index, FileInternalInformation) < 0)
        return 0;
    return index.QuadPart == -1 ? 0 : ULONGLONG(index.QuadPart);
}
