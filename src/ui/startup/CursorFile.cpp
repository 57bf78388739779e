/*
 * Turns a .CUR file into a pointer. It reads the whole file, checks the six-byte header, takes the
 * hot spot from the first directory entry, and has Qt's icon reader decode the picture from the
 * same bytes in memory. Each refusal throws Failure, naming the path and why.
 */
#include "ui/startup/CursorFile.h"

#include "base/Failure.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPixmap>
#include <QtEndian>

namespace {

constexpr int kDirectorySize = 6;
constexpr int kEntrySize = 16;
constexpr quint16 kCursorType = 2;

quint16 word(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<quint16>(bytes.constData() + offset);
}

[[noreturn]] void fail(const QString &path, const QString &why)
{
    throw Failure(QStringLiteral("%1 is not a usable cursor: %2").arg(path, why));
}

// Qt's icon reader knows cursors as "cur" where it offers that name.
QByteArray readerFormat()
{
    const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    return formats.contains("cur") ? QByteArray("cur") : QByteArray("ico");
}

} // namespace

QCursor LoadCursorFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(path, file.errorString());
    QByteArray bytes = file.readAll();
    // A header plus one entry is 22 bytes, so every word read below lies inside the data.
    if (bytes.size() < kDirectorySize + kEntrySize || word(bytes, 0) != 0 ||
        word(bytes, 2) != kCursorType || word(bytes, 4) == 0)
        fail(path, QStringLiteral("not a cursor file"));

    // The first directory entry: width, height, colours, reserved, then the
    // hot spot's x and y.
    const int hotX = word(bytes, kDirectorySize + 4);
    const int hotY = word(bytes, kDirectorySize + 6);

    // The reader decodes the bytes already read rather than opening the file again.
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, readerFormat());
    const QImage image = reader.read();
    if (image.isNull())
        fail(path, reader.errorString());
    // The hot spot words are unsigned, so only the upper bounds need checking.
    if (hotX >= image.width() || hotY >= image.height())
        fail(path, QStringLiteral("hot spot outside the picture"));
    return QCursor(QPixmap::fromImage(image), hotX, hotY);
}
