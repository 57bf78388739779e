#pragma once

#include <QByteArray>

// Whether names in `folder` (any descriptor, O_PATH too) are compared
// ignoring case, as the folder answers: a name it holds, spelled in other
// case, leads to the same file or to none. A folder that cannot answer (no
// name with a letter, or a driver that numbers each spelling apart) is taken
// to ignore case where its file system usually does (FAT, exFAT, NTFS, SMB,
// ISO 9660 ..., and FUSE, which may serve any of them) or where it is a
// case-folding folder of ext4 or f2fs.
bool IgnoresCase(int folder);

// `name` as a folder that ignores case compares it: two names that lead to
// one file there give the same bytes.
QByteArray CaseFolded(const QByteArray &name);
