#pragma once

#include <sys/stat.h>

// Copies everything `source` holds, from its start to its end of file,
// into `out` from offset 0: holes stay holes (SEEK_DATA/SEEK_HOLE), a
// source that reports no size (/proc) or grows is read to its end, and `out`
// ends with exactly the bytes copied. `outIsEmpty`: `out` is a new file, so
// its holes need no punching and blocks may be shared with the source.
// Returns 0 or the errno of the call that failed.
int CopyFileContent(int source, int out, bool outIsEmpty);
// The same, with `source`'s status known.
int CopyFileContent(int source, const struct stat &status, int out, bool outIsEmpty);
