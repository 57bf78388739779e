#pragma once

#include "platform/windows/WinFiles.h"

// Opens the regular file at `path` for reading, by that name: what the
// literal-file service and the copier's source share. A file on disk, not a
// folder or a device (CON, a pipe); others may go on writing or renaming it.
// Gives 0 and the file's information, or the Windows error of the failure
// with `reason` saying it in words.
DWORD OpenRegular(const QString &path, UniqueHandle &file, FILE_STANDARD_INFO &info,
                  QString &reason);
