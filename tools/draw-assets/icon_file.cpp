/*
 * Encodes images into the byte layout of a Windows .ICO or .CUR file and writes it to disk. Each
 * image is first turned into a 32-bit DIB by encodeBitmap, so EncodeIconFile knows every size
 * before it writes the directory whose entries point at them. The bitmaps then follow in the same
 * order. WriteIconFile wraps the encoding in one atomic save.
 */
#include "icon_file.h"

#include <QDataStream>
#include <QSaveFile>
#include <cstdio>

namespace {

constexpr int kDirectorySize = 6;
constexpr int kEntrySize = 16;
constexpr int kBitmapHeaderSize = 40;

// Bytes in one AND-mask row: one bit per pixel, rounded up to 32 bits, so width 16 gives 4 and
// width 33 gives 8.
int maskStride(int width)
{
    return ((width + 31) / 32) * 4;
}

// The DIB of one image: header, colour rows bottom-up, then the AND mask
// (1 = transparent), also bottom-up, each row padded to 32 bits.
QByteArray encodeBitmap(const QImage &source)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const int width = image.width();
    const int height = image.height();
    const int colourBytes = width * height * 4;
    const int maskBytes = maskStride(width) * height;

    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // BITMAPINFOHEADER: size, width, height, one plane, 32 bits, no compression and the image
    // size, then zero resolution and palette fields.
    out << quint32(kBitmapHeaderSize) << qint32(width)
        << qint32(height * 2) // colour rows and mask rows together
        << quint16(1) << quint16(32) << quint32(0) << quint32(colourBytes + maskBytes) << qint32(0)
        << qint32(0) << quint32(0) << quint32(0);

    for (int y = height - 1; y >= 0; --y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < width; ++x)
            out << quint8(qBlue(row[x])) << quint8(qGreen(row[x])) << quint8(qRed(row[x]))
                << quint8(qAlpha(row[x]));
    }
    for (int y = height - 1; y >= 0; --y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        QByteArray maskRow(maskStride(width), '\0');
        for (int x = 0; x < width; ++x) {
            // Only fully transparent pixels get a mask bit. Bits run from high to low, so x = 9
            // sets 0x40 in byte 1.
            if (qAlpha(row[x]) == 0)
                maskRow[x / 8] = char(maskRow[x / 8] | (0x80 >> (x % 8)));
        }
        out.writeRawData(maskRow.constData(), int(maskRow.size()));
    }
    return bytes;
}

} // namespace

QByteArray EncodeIconFile(IconFileKind kind, const QList<IconFileImage> &images)
{
    QList<QByteArray> bitmaps;
    for (const IconFileImage &entry : images)
        bitmaps.append(encodeBitmap(entry.image));

    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint16(0) << quint16(kind) << quint16(images.size());

    // The first image starts after the header and all the entries, so one image gives 6 + 16 = 22.
    quint32 offset = kDirectorySize + kEntrySize * quint32(images.size());
    for (qsizetype i = 0; i < images.size(); ++i) {
        const QImage &image = images[i].image;
        // 256 is written as 0: the field is one byte.
        out << quint8(image.width() & 0xFF) << quint8(image.height() & 0xFF) << quint8(0)
            << quint8(0);
        // In a cursor entry these two fields hold the hot spot instead.
        if (kind == IconFileKind::Cursor)
            out << quint16(images[i].hotSpot.x()) << quint16(images[i].hotSpot.y());
        else
            out << quint16(1) << quint16(32); // planes, bits per pixel
        out << quint32(bitmaps[i].size()) << offset;
        offset += quint32(bitmaps[i].size());
    }
    for (const QByteArray &bitmap : bitmaps)
        out.writeRawData(bitmap.constData(), int(bitmap.size()));
    return bytes;
}

bool WriteIconFile(const QString &path, IconFileKind kind, const QList<IconFileImage> &images)
{
    // QSaveFile leaves any existing file untouched unless commit succeeds.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(EncodeIconFile(kind, images));
        if (file.commit())
            return true;
    }
    std::fprintf(stderr, "kelvarro-draw-assets: cannot write %s: %s\n", qPrintable(path),
                 qPrintable(file.errorString()));
    return false;
}
