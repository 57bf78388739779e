#pragma once

#include "platform/linux/PathWalk.h"

#include <QString>

// Refuses an existing target that must be left alone (not a regular file,
// the source itself, made read-only on purpose, one we may not write) by
// throwing its Failure. With `open`, gives the target open for writing, or
// an invalid descriptor where only a rename can replace it (a running
// program's file); without, opens nothing for writing, as a dry run must
// not (file watchers take a file closed after writing for a changed one).
UniqueFd OpenExistingTarget(const QString &target, const WalkedPath &place, int source,
                            const struct stat &sourceStatus, const QByteArray &sourcePath,
                            bool open = true);

// The existing file `place` holds, opened anew with `flags`: through /proc,
// else by its name in its folder, taken only while that is still the same
// file. Invalid (errno set) when it cannot be.
UniqueFd ReopenTarget(const WalkedPath &place, int flags);
