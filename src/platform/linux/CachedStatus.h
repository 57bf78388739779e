#pragma once

#include <sys/stat.h>

// The status of `name` in `at` (with AT_EMPTY_PATH, of `at` itself) as the
// kernel holds it, without asking a file server for attributes again: a
// round trip saved each time on FUSE and network file systems. Fit for which
// file it is (device, inode, type), which never changes, and for what the
// request just made answered (a file we created or whose mode we set); not
// for attributes another program may change. 0 or -1 with errno.
int CachedStatus(int at, const char *name, int flags, struct stat &status);
