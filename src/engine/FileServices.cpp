#include "engine/FileServices.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

bool FileExists(const QString &path)
{
    // A NUL would cut the path short at the system boundary.
    if (path.isEmpty() || path.contains(QChar(0)))
        return false;
    // A modification time is what can be asked of anything that exists,
    // so "exists" means "has a last-modified time".
    const QFileInfo info(path);
    return info.exists() && info.lastModified().isValid();
}

QStringDecoder NarrowTextDecoder(const QByteArray &bytes)
{
    return QStringDecoder(bytes.startsWith("\xef\xbb\xbf") ? QStringConverter::Utf8
                                                           : QStringConverter::System,
                          QStringConverter::Flag::ConvertInitialBom);
}
