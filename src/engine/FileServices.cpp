#include "engine/FileServices.h"

#include "base/Failure.h"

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

QString ReadWholeFile(const QString &path)
{
    if (!FileExists(path))
        return QString();

    // Emptiness is decided on what was read: Windows gives a folder the
    // size 0, and a file may change between a look and the read.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Failure(QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString()));
    if (bytes.isEmpty())
        return QStringLiteral("empty file");

    const auto first = bytes.isEmpty() ? 0 : static_cast<unsigned char>(bytes.front());
    if (first == 255 || first == 254) {
        const qsizetype units = bytes.size() / 2;
        QString text(units, Qt::Uninitialized);
        for (qsizetype i = 0; i < units; ++i) {
            const auto lo = static_cast<unsigned char>(bytes[2 * i]);
            const auto hi = static_cast<unsigned char>(bytes[2 * i + 1]);
            text[i] = QChar(static_cast<char16_t>(lo | (hi << 8)));
        }
        return text;
    }
    // The UTF-8 mark is kept as a character, like the UTF-16 one.
    return NarrowTextDecoder(bytes).decode(bytes);
}

QStringDecoder NarrowTextDecoder(const QByteArray &bytes)
{
    return QStringDecoder(bytes.startsWith("\xef\xbb\xbf") ? QStringConverter::Utf8
                                                           : QStringConverter::System,
                          QStringConverter::Flag::ConvertInitialBom);
}
