#include "platform/linux/InPlaceWrite.h"

#include "base/Failure.h"
#include "platform/SystemReason.h"
#include "platform/linux/FileContent.h"

#include <cerrno>
#include <fcntl.h>

void WriteInPlace(const QString &target, int source, int out, off_t size)
{
    if (::fallocate(out, FALLOC_FL_KEEP_SIZE, 0, size) != 0 && (errno == ENOSPC || errno == EDQUOT))
        FailCopy(target, SystemReason(errno));
    if (const int error = CopyFileContent(source, out, false))
        FailCopy(target, InPlaceFailureReason(error));
}

QString InPlaceFailureReason(int error)
{
    return QStringLiteral("%1 (it was being written in place and may be incomplete)")
        .arg(SystemReason(error));
}
