#pragma once

#include "platform/windows/WinFiles.h"

// Opens what `path` (long form) names to ask what it is, as OpenForQuery
// does, and follows a symbolic link (or junction) to what it leads to, as a
// copy on Linux does. Invalid when nothing is there, GetLastError() saying
// why; `dangling` then tells whether a link that leads nowhere is there.
UniqueHandle OpenFollowingLinks(const std::wstring &path, bool &dangling);

// The real path (long form) of the file open as `file`, reached by `path`:
// links resolved and each name the file system's own, long and in its own
// case, whatever spelling (other case, a short 8.3 name) reached it. Empty,
// with GetLastError() set, when the system cannot tell it.
std::wstring RealPath(HANDLE file, const std::wstring &path);
