#pragma once

#include "platform/linux/PathWalk.h"

// Whether the existing target at `place` is the source open as `source`:
// the same file by device and inode, or, on a file system that ignores case
// (whose driver may number one file differently for each spelling), the
// same folder and name compared as that file system compares them.
bool IsSameFile(const WalkedPath &place, int source, const struct stat &sourceStatus);
