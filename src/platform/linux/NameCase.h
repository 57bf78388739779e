#pragma once

#include <QByteArray>

// Whether names in `folder` (any descriptor, O_PATH too) are compared
// ignoring case: on a file system that always does (FAT, exFAT, NTFS, SMB,
// ISO 9660 ..., and FUSE, which may serve any of them), or in a case-folding
// folder of ext4 or f2fs. Where it cannot tell, it says no.
bool IgnoresCase(int folder);

// `name` as a folder that ignores case compares it: two names that lead to
// one file there give the same bytes.
QByteArray CaseFolded(const QByteArray &name);
