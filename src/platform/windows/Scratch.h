#pragma once

#include "platform/windows/WinFiles.h"

// A copy's content waiting for its name: a hidden file beside the target,
// marked for deletion when its handle closes, so that a failure or a crash
// before it is named leaves nothing behind, nor anything to see.
struct Scratch {
    std::wstring path; // long form
    UniqueHandle file; // read, write and delete access, shared with no one
};

// Makes a scratch file in `folder` (long form, with its final backslash).
// Gives 0, or the Windows error.
DWORD CreateScratch(const std::wstring &folder, Scratch &scratch);

// Sets whether `file` is deleted when its last handle closes.
bool SetDeleteOnClose(HANDLE file, bool remove);

// Gives the scratch the name `target` (long form, in its folder), where no
// file is or, with `replace`, over one, and closes it; the moment it is named
// it is kept and no longer hidden. The name is not flushed: a group's names
// are flushed together. Gives 0, or the Windows error; where the name could
// not be given, the scratch stays as it was.
DWORD NameScratch(Scratch &scratch, const std::wstring &target, bool replace);
