#pragma once

#include <QString>
#include <sys/types.h>

// Writes the source's content over the target open as `out`, for a target
// a rename would change (more hard links, an owner or attribute we cannot
// give back, a folder we cannot write). The space is reserved first, so that
// a full disk fails before the old content is touched. Throws the copy's
// Failure.
void WriteInPlace(const QString &target, int source, int out, off_t size);

// The reason of a failure met once writing in place had begun (`error`, an
// errno): the old content may be partly overwritten.
QString InPlaceFailureReason(int error);
