/*
 * Binds the flush table to the real system calls. The no-sync write-out is found in ntdll at run
 * time, the full flush is FlushFileBuffers, and a volume is opened by its GUID name. The table is
 * built once and handed out by reference, so every caller shares the same three pointers.
 */
#include "platform/windows/FlushCalls.h"

#include <winternl.h>

namespace {

constexpr ULONG FlushFlagsNoSync = 0x2; // FLUSH_FLAGS_NO_SYNC, from ntifs.h

using NtFlushEx = NTSTATUS(NTAPI *)(HANDLE, ULONG, void *, ULONG, IO_STATUS_BLOCK *);
using NtStatusToError = ULONG(NTAPI *)(NTSTATUS);

// Through void (*)(): the cast any function pointer may take.
template <typename Call> Call ntdllCall(const char *name)
{
    return reinterpret_cast<Call>(
        reinterpret_cast<void (*)()>(::GetProcAddress(::GetModuleHandleW(L"ntdll"), name)));
}

DWORD writeOut(HANDLE file)
{
    // Looked up once: when either export is missing, the pointer stays null and every call answers
    // ERROR_NOT_SUPPORTED.
    static const auto flushEx = ntdllCall<NtFlushEx>("NtFlushBuffersFileEx");
    static const auto toError = ntdllCall<NtStatusToError>("RtlNtStatusToDosError");
    if (!flushEx || !toError)
        return ERROR_NOT_SUPPORTED; // before Windows 8 (and under Wine 8)
    IO_STATUS_BLOCK status{};
    const NTSTATUS result = flushEx(file, FlushFlagsNoSync, nullptr, 0, &status);
    // Non-negative NT statuses count as success; a failed status is turned into the Windows error
    // that callers compare.
    return result >= 0 ? 0 : DWORD(toError(result));
}

DWORD flush(HANDLE file)
{
    return ::FlushFileBuffers(file) ? 0 : ::GetLastError();
}

UniqueHandle openVolume(const std::wstring &root)
{
    // "\\?\Volume{GUID}", without the backslash that would name its root
    // folder instead.
    wchar_t name[MAX_PATH] = {};
    if (!::GetVolumeNameForVolumeMountPointW(root.c_str(), name, MAX_PATH))
        return {};
    std::wstring volume = name;
    if (volume.ends_with(L'\\'))
        volume.pop_back();
    return UniqueHandle(::CreateFileW(volume.c_str(), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                      nullptr));
}

} // namespace

const FlushCalls &SystemFlushCalls()
{
    static const FlushCalls calls{writeOut, flush, openVolume};
    return calls;
}

bool NoWriteOut(DWORD error)
{
    return error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION ||
           error == ERROR_INVALID_PARAMETER;
}
