#pragma once

#include "platform/linux/PathWalk.h"

#include <QString>

// Refuses an existing target that must be left alone (not a regular file,
// the source itself, made read-only on purpose, one we may not write) by
// throwing its Failure. Opens nothing: file watchers take a file closed
// after writing for a changed one, and on a file server an open and its
// close are three round trips.
void CheckExistingTarget(const QString &target, const WalkedPath &place, int source,
                         const struct stat &sourceStatus, const QByteArray &sourcePath);

// Where a file server decides who may write (FUSE, network file systems)
// and the old file's mode does not let us, asks it by opening the file for
// writing, as cp's open would, and throws the Failure it gives: a FUSE
// server that answers no permission question lets every faccessat pass.
void AskServerForWriting(const QString &target, const WalkedPath &place);

// The checked target open for writing in place, or its Failure thrown
// (a running program's file among them, which only a rename can replace).
UniqueFd OpenTargetForWriting(const QString &target, const WalkedPath &place);

// The existing file `place` holds, opened anew with `flags`: through /proc,
// else by its name in its folder, taken only while that is still the same
// file. Invalid (errno set) when it cannot be.
UniqueFd ReopenTarget(const WalkedPath &place, int flags);
