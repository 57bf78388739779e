#pragma once

#include "platform/linux/PathWalk.h"

// Whether the existing target at `place` (reached by the path `targetPath`)
// is the source open as `source` (by the path `sourcePath`): the same file
// by device and inode, or one whose driver numbers each spelling of a name
// apart (exFAT through FUSE): the same path but for case, where the folders
// on the way list the two spellings as one name.
bool IsSameFile(const WalkedPath &place, const QByteArray &targetPath, int source,
                const struct stat &sourceStatus, const QByteArray &sourcePath);
