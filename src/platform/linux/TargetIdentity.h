#pragma once

#include "platform/linux/PathWalk.h"

// Gives `replacement` what makes the existing target at `place` the file it
// is: its owner and group, extended attributes (ACLs among them) and mode.
// False when any of that cannot be given exactly: the target must then be
// written in place to stay what it is. File capabilities are never carried
// over: they belong to the old content.
bool GiveIdentity(int replacement, const WalkedPath &place);

// Gives the new, still empty file `replacement` the inode flags of the
// target open as `target` that a user may set (no dump, no atime, sync,
// no copy-on-write ...), where the file system takes them.
void GiveInodeFlags(int replacement, int target);
// The same for the existing target at `place`, opened only where its file
// system may have flags.
void GiveInodeFlags(int replacement, const WalkedPath &place);
