#include "platform/linux/ExistingTarget.h"

#include "base/Failure.h"
#include "platform/SystemReason.h"
#include "platform/linux/SameFile.h"

#include <cerrno>
#include <fcntl.h>

UniqueFd OpenExistingTarget(const QString &target, const WalkedPath &place, int source,
                            const struct stat &sourceStatus)
{
    const struct stat &old = place.status;
    // A FIFO would block on open and renaming over a device node would
    // replace it with a plain file: leave every non-regular file alone.
    if (!S_ISREG(old.st_mode))
        FailCopy(target, QStringLiteral("it is not a regular file"));
    if (IsSameFile(place, source, sourceStatus))
        FailCopy(target, QStringLiteral("it is the file being copied"));
    // Root may write any file, but one with no write bit at all was made
    // read-only on purpose.
    if ((old.st_mode & 0222) == 0)
        FailCopy(target, SystemReason(EACCES));
    UniqueFd out(::open(procPath(place.file.get()).constData(),
                        O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!out.valid() && errno != ETXTBSY)
        FailCopy(target, SystemReason(errno));
    return out;
}
