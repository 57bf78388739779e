#pragma once

#include "platform/linux/PathWalk.h"

#include <QString>

// Refuses an existing target that must be left alone (not a regular file,
// the source itself, made read-only on purpose) by throwing its Failure.
// Gives the target open for writing, or an invalid descriptor where only a
// rename can replace it (a running program's file).
UniqueFd OpenExistingTarget(const QString &target, const WalkedPath &place, int source,
                            const struct stat &sourceStatus);
