#include "platform/linux/SameFile.h"

#include "platform/linux/NameCase.h"

#include <QFile>
#include <QString>

namespace {

QString linkTarget(int fd)
{
    return QFile::symLinkTarget(QFile::decodeName(procPath(fd)));
}

} // namespace

bool IsSameFile(const WalkedPath &place, int source, const struct stat &sourceStatus)
{
    const struct stat &target = place.status;
    if (target.st_dev == sourceStatus.st_dev && target.st_ino == sourceStatus.st_ino)
        return true;
    if (target.st_dev != sourceStatus.st_dev || !IgnoresCase(place.folder.get()))
        return false;
    const QString sourcePath = linkTarget(source);
    const QString targetPath =
        linkTarget(place.folder.get()) + QLatin1Char('/') + QFile::decodeName(place.name);
    return !sourcePath.isEmpty() && sourcePath.compare(targetPath, Qt::CaseInsensitive) == 0;
}
