#pragma once

#include "platform/windows/WinFiles.h"

// The flushes a group of copies is committed with, in one table so that a
// test can stand in for them and see their order.
struct FlushCalls {
    // Writes the file's data and metadata to its device without asking the
    // device to empty its own cache (NtFlushBuffersFileEx with
    // FLUSH_FLAGS_NO_SYNC, Windows 8 and later, NTFS): 0, or the Windows
    // error; ERROR_NOT_SUPPORTED, ERROR_INVALID_FUNCTION or
    // ERROR_INVALID_PARAMETER where the system or the file system has no such
    // flush.
    DWORD (*writeOut)(HANDLE file);
    // FlushFileBuffers: the file on its device and the device's cache
    // emptied, which puts on disk whatever was written out before it; with
    // a volume's handle, every file open on the volume and its metadata. 0,
    // or the Windows error.
    DWORD (*flush)(HANDLE file);
    // Opens the volume whose root is `root` ("C:\", "C:\mounted\") for a
    // flush, where the rights allow it (an administrator's); an invalid
    // handle otherwise.
    UniqueHandle (*openVolume)(const std::wstring &root);
};

const FlushCalls &SystemFlushCalls();

// Whether `error` from writeOut means the flush is not there to be had.
bool NoWriteOut(DWORD error);
