#pragma once

#include "platform/linux/UniqueFd.h"

#include <QString>
#include <sys/stat.h>

// Opens the regular file at `path` for reading, by that name: what the
// literal-file service and the copier's source share. O_NONBLOCK while
// opening, so a FIFO put in the file's place cannot hang the run. Gives 0,
// or the errno of the failure: ENOENT for a path the system cannot take
// unchanged (a NUL, text that does not survive encoding), EINVAL for a file
// that is not regular.
int OpenRegular(const QString &path, UniqueFd &file, struct stat &status);

// The words for an OpenRegular error.
QString OpenRegularReason(int error);
