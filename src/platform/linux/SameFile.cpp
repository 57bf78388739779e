#include "platform/linux/SameFile.h"

#include "platform/NarrowNames.h"
#include "platform/linux/PathBytes.h"
#include <QFile>
#include <QString>
#include <cstdlib>
#include <dirent.h>
#include <unistd.h>

namespace {

// Where an open file is, as the system says: through /proc, else by
// resolving the path that named it.
QString whereIs(int fd, const QByteArray &path)
{
    char link[4096];
    const ssize_t length = ::readlink(procPath(fd).constData(), link, sizeof link);
    if (length > 0 && length < ssize_t(sizeof link))
        return NarrowNameText(QByteArrayView(link, length));
    char *resolved = ::realpath(path.constData(), nullptr);
    const QString where = resolved ? NarrowNameText(resolved) : QString();
    std::free(resolved);
    return where;
}

// Whether `folder` lists both spellings as names of their own.
bool listsBoth(const QString &folder, const QString &one, const QString &other)
{
    DIR *listing = ::opendir(PathBytes(folder.isEmpty() ? QStringLiteral("/") : folder));
    if (!listing)
        return true; // cannot tell: not taken for one file
    bool seenOne = false, seenOther = false;
    while (const dirent *entry = ::readdir(listing)) {
        const QString name = NarrowNameText(entry->d_name);
        seenOne = seenOne || name == one;
        seenOther = seenOther || name == other;
    }
    ::closedir(listing);
    return seenOne && seenOther;
}

} // namespace

bool IsSameFile(const WalkedPath &place, const QByteArray &targetPath, int source,
                const struct stat &sourceStatus, const QByteArray &sourcePath)
{
    const struct stat &target = place.status;
    if (target.st_dev == sourceStatus.st_dev && target.st_ino == sourceStatus.st_ino)
        return true;
    if (target.st_dev != sourceStatus.st_dev)
        return false;
    const QStringList sourceParts = whereIs(source, sourcePath).split(QLatin1Char('/'));
    const QStringList targetParts =
        (whereIs(place.folder.get(), targetPath.left(targetPath.lastIndexOf('/') + 1) + '.') +
         QLatin1Char('/') + NarrowNameText(place.name))
            .split(QLatin1Char('/'));
    if (sourceParts.size() < 2 || sourceParts.size() != targetParts.size())
        return false;
    // Compared a name at a time: the first spelling that differs is asked of
    // the folder it is in, which the two paths share up to there.
    for (qsizetype i = 0; i < sourceParts.size(); ++i) {
        const QString &one = sourceParts[i], &other = targetParts[i];
        if (one == other)
            continue;
        if (one.compare(other, Qt::CaseInsensitive) != 0 ||
            listsBoth(sourceParts.mid(0, i).join(QLatin1Char('/')), one, other))
            return false;
    }
    return true;
}
