#pragma once

#include "platform/linux/Scratch.h"

#include <QString>
#include <sys/types.h>

// Writes the source's content over the target open as `out`, for a target
// a rename would change (more hard links, an owner or attribute we cannot
// give back, a folder we cannot write), so that a full disk fails before the
// old content is touched, on every file system. Where reserving the space
// over the target's own blocks holds (ext4, XFS ...), it is reserved and the
// content written in place. Elsewhere the whole content is first written to
// a scratch file in `folder` (`staged`, when it holds it already), which
// proves the space, and then cloned over the target; where the clone is
// refused, it is copied over only where blocks are written where they lie
// and the space was taken first (the part past the old end written, the
// holes filled, all flushed), never on a copy-on-write file system. Throws
// the copy's Failure.
void WriteInPlace(const QString &target, int source, int out, off_t size, int folder,
                  Scratch staged = {});

// The reason of a failure met once writing in place had begun (`error`, an
// errno): the old content may be partly overwritten.
QString InPlaceFailureReason(int error);
