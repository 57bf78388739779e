#pragma once

#include "platform/linux/PathWalk.h"

// Gives `replacement` what makes the existing target at `place` the file it
// is: its owner and group, extended attributes (ACLs among them) and mode.
// False when any of that cannot be given exactly: the target must then be
// written in place to stay what it is. File capabilities are never carried
// over: they belong to the old content.
bool GiveIdentity(int replacement, const WalkedPath &place);
