/*
 * Checks the application icon in two forms: the QIcon from ApplicationIcon(), and the .ico file
 * named by KELVARRO_ICON_FILE. A local reader parses that file's directory into entries, each with
 * its side, bit depth and image bytes. The test expects the three smaller entries as bitmaps
 * (header, colour rows, then an AND mask) and the largest as PNG data. It then compares the
 * 32-pixel bitmap pixel by pixel with the QIcon's 32-pixel image.
 */
#include "ui/shell/ApplicationIcon.h"

#include <QFile>
#include <QTest>
#include <QtEndian>

namespace {

struct Entry {
    int side, bitCount;
    QByteArray payload;
};

// The .ico directory read by hand, as Windows reads it.
QList<Entry> readIconDirectory(const QByteArray &file)
{
    const auto u16 = [&](qsizetype at) {
        return qFromLittleEndian<quint16>(file.constData() + at);
    };
    const auto u32 = [&](qsizetype at) {
        return qFromLittleEndian<quint32>(file.constData() + at);
    };
    QList<Entry> entries;
    // The header must have reserved 0 and type 1 at offset 2; the entry count is at offset 4.
    // Anything shorter or different yields no entries.
    if (file.size() < 6 || u16(0) != 0 || u16(2) != 1)
        return entries;
    for (int i = 0; i < u16(4); ++i) {
        const qsizetype at = 6 + 16 * i;
        // Each 16-byte entry holds its image size at +8 and its offset at +12. One entry reaching
        // past the file empties the whole list.
        if (at + 16 > file.size() || u32(at + 12) + qsizetype(u32(at + 8)) > file.size())
            return {};
        // A width byte of 0 stands for 256.
        const int side = quint8(file[at]) == 0 ? 256 : quint8(file[at]);
        entries.append({side, int(u16(at + 6)), file.mid(u32(at + 12), u32(at + 8))});
    }
    return entries;
}

} // namespace

class ApplicationIconTest : public QObject {
    Q_OBJECT

private slots:
    void windowIconHasTheFourSizes()
    {
        const QIcon icon = ApplicationIcon();
        QCOMPARE(icon.availableSizes(), (QList<QSize>{{32, 32}, {48, 48}, {128, 128}, {256, 256}}));
        for (const QSize &size : icon.availableSizes()) {
            const QImage image = icon.pixmap(size).toImage();
            QCOMPARE(image.size(), size);
            QCOMPARE(image.pixelColor(0, size.height() - 1).alpha(), 0); // transparent ground
            QCOMPARE(image.pixelColor(size.width() * 3 / 4, size.height() / 2).alpha(), 255);
        }
    }

    void icoFileHoldsTheFourImagesAtTheirDepths()
    {
        QFile file(QStringLiteral(KELVARRO_ICON_FILE));
        QVERIFY2(file.open(QIODevice::ReadOnly), KELVARRO_ICON_FILE);
        const QList<Entry> entries = readIconDirectory(file.readAll());
        QCOMPARE(entries.size(), 4);
        const int sides[] = {32, 48, 128, 256}, depths[] = {24, 32, 32, 32};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(entries[i].side, sides[i]);
            QCOMPARE(entries[i].bitCount, depths[i]);
        }
        for (int i = 0; i < 3; ++i) { // bitmaps: header, colour rows, AND mask
            const char *header = entries[i].payload.constData();
            // The bitmap header's height is twice the side because it covers the colour rows and
            // the mask together.
            QCOMPARE(qFromLittleEndian<qint32>(header + 8), 2 * sides[i]);
            QCOMPARE(int(qFromLittleEndian<quint16>(header + 14)), depths[i]);
            // For 32 pixels at 24 bits the stride is 96 bytes, and the mask stride is (4 + 3) / 4
            // × 4 = 4. The payload is 40 + 100 × 32 = 3240 bytes.
            const int stride = sides[i] * depths[i] / 8, maskStride = (sides[i] / 8 + 3) / 4 * 4;
            QCOMPARE(entries[i].payload.size(), 40 + (stride + maskStride) * sides[i]);
        }
        QVERIFY(entries[3].payload.startsWith("\x89PNG\r\n\x1a\n"));

        // 24 bits have no alpha: the mask alone says what is transparent, and
        // the colour under it is black so that the screen shows through.
        const QByteArray bitmap = entries[0].payload;
        const QImage png = ApplicationIcon()
                               .pixmap(QSize(32, 32))
                               .toImage()
                               .convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                // Rows are stored bottom-up, so screen row y is stored row 31 − y.
                const int row = 31 - y; // bottom-up
                const bool masked =
                    quint8(bitmap[40 + 96 * 32 + row * 4 + x / 8]) & (0x80 >> (x % 8));
                const char *bgr = bitmap.constData() + 40 + row * 96 + x * 3;
                const QRgb expected = png.pixel(x, y);
                // Pixels of the image with alpha below 128 must be masked.
                QCOMPARE(masked, qAlpha(expected) < 128);
                QCOMPARE(QColor(quint8(bgr[2]), quint8(bgr[1]), quint8(bgr[0])),
                         masked ? QColor(Qt::black) : QColor(expected));
            }
        }
    }
};

QTEST_MAIN(ApplicationIconTest)
#include "ApplicationIconTest.moc"
