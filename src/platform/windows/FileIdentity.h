#pragma once

#include <windows.h>

#include <array>
#include <string>

// What makes two names the same file, whatever spelling (case, a short 8.3
// name, another hard link) led there: the volume and the file's ID on it.
// The ID is the 128-bit one where the system has it (ReFS's do not fit in
// 64 bits), else the 64-bit file index. Where the file system gives no ID at
// all (some network redirectors answer 0), or the volume no serial number
// (0, as Wine answers for every file system mounted below a drive's folder:
// the same index there may be two files), the file's final path stands in
// for both, in one case.
struct FileIdentity {
    ULONGLONG volume = 0;
    std::array<BYTE, 16> id{};
    std::wstring path; // only where there is no ID

    bool operator==(const FileIdentity &) const = default;
};

// The identity of the open `file`, reached by `path` (long form); false,
// with GetLastError() set, when the system cannot tell it.
bool IdentityOf(HANDLE file, const std::wstring &path, FileIdentity &identity);

// The open file's 64-bit index on its volume, or 0 where the file system
// gives none. Two files whose indexes differ are two files; equal indexes
// need the whole identity. It costs nothing where IdentityOf can cost a
// round trip (Wine asks its mount manager for the volume at every call).
ULONGLONG FileIndexOf(HANDLE file);
