#include "app_icon_file.h"

#include <QBuffer>
#include <QDataStream>

namespace {

constexpr int kDirectorySize = 6;
constexpr int kEntrySize = 16;
constexpr int kBitmapHeaderSize = 40;

int padded(int bytes)
{
    return (bytes + 3) / 4 * 4;
}

bool opaque(QRgb pixel)
{
    return qAlpha(pixel) >= 128;
}

// A device-independent bitmap as an .ico holds it: header (height counts the
// colour rows and the mask rows), colour rows bottom-up, then the 1-bit AND
// mask bottom-up (1 = transparent), every row padded to 32 bits.
QByteArray encodeBitmap(const QImage &source, int bitsPerPixel)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const int width = image.width();
    const int height = image.height();
    const int colourStride = padded(width * bitsPerPixel / 8);
    const int maskStride = padded((width + 7) / 8);

    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint32(kBitmapHeaderSize) << qint32(width) << qint32(height * 2) << quint16(1)
        << quint16(bitsPerPixel) << quint32(0) << quint32((colourStride + maskStride) * height)
        << qint32(0) << qint32(0) << quint32(0) << quint32(0);

    for (int y = height - 1; y >= 0; --y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        QByteArray line;
        for (int x = 0; x < width; ++x) {
            // Where the mask shows the screen, the colour must be black, so
            // that the colour drawn on top of it (XOR) changes nothing.
            const QRgb pixel = bitsPerPixel == 24 && !opaque(row[x]) ? 0 : row[x];
            line.append(char(qBlue(pixel))).append(char(qGreen(pixel))).append(char(qRed(pixel)));
            if (bitsPerPixel == 32)
                line.append(char(qAlpha(pixel)));
        }
        line.resize(colourStride, '\0');
        out.writeRawData(line.constData(), int(line.size()));
    }
    for (int y = height - 1; y >= 0; --y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        QByteArray mask(maskStride, '\0');
        for (int x = 0; x < width; ++x) {
            const bool transparent = bitsPerPixel == 24 ? !opaque(row[x]) : qAlpha(row[x]) == 0;
            if (transparent)
                mask[x / 8] = char(mask[x / 8] | (0x80 >> (x % 8)));
        }
        out.writeRawData(mask.constData(), int(mask.size()));
    }
    return bytes;
}

QByteArray encodePng(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG");
    return bytes;
}

int bitsOf(AppIconImage::Storage storage)
{
    return storage == AppIconImage::Storage::Bitmap24 ? 24 : 32;
}

} // namespace

QByteArray EncodeAppIconFile(const QList<AppIconImage> &images)
{
    QList<QByteArray> payloads;
    for (const AppIconImage &entry : images) {
        payloads.append(entry.storage == AppIconImage::Storage::Png
                            ? encodePng(entry.image)
                            : encodeBitmap(entry.image, bitsOf(entry.storage)));
    }

    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint16(0) << quint16(1) << quint16(images.size()); // reserved, icon, count

    quint32 offset = kDirectorySize + kEntrySize * quint32(images.size());
    for (qsizetype i = 0; i < images.size(); ++i) {
        const QImage &image = images[i].image;
        // Width and height are one byte each: 256 is written as 0.
        out << quint8(image.width() & 0xFF) << quint8(image.height() & 0xFF)
            << quint8(0) // no palette
            << quint8(0) << quint16(1) << quint16(bitsOf(images[i].storage))
            << quint32(payloads[i].size()) << offset;
        offset += quint32(payloads[i].size());
    }
    for (const QByteArray &payload : payloads)
        out.writeRawData(payload.constData(), int(payload.size()));
    return bytes;
}
