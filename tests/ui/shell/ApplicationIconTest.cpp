#include "ui/shell/ApplicationIcon.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QTest>
#include <QtEndian>

namespace {

struct Entry {
    int width, height, bitCount;
    QByteArray payload;
};

// The .ico directory, read by hand: what Windows itself looks at.
QList<Entry> readIconDirectory(const QByteArray &file)
{
    const auto u16 = [&](qsizetype at) {
        return qFromLittleEndian<quint16>(file.constData() + at);
    };
    const auto u32 = [&](qsizetype at) {
        return qFromLittleEndian<quint32>(file.constData() + at);
    };
    QList<Entry> entries;
    if (file.size() < 6 || u16(0) != 0 || u16(2) != 1)
        return entries;
    for (int i = 0; i < u16(4); ++i) {
        const qsizetype at = 6 + 16 * i;
        const quint32 size = u32(at + 8), offset = u32(at + 12);
        if (at + 16 > file.size() || offset + qsizetype(size) > file.size())
            return {};
        const auto side = [](quint8 byte) { return byte == 0 ? 256 : int(byte); };
        entries.append({side(quint8(file[at])), side(quint8(file[at + 1])), int(u16(at + 6)),
                        file.mid(offset, size)});
    }
    return entries;
}

} // namespace

class ApplicationIconTest : public QObject {
    Q_OBJECT

    QByteArray m_ico;

private slots:
    void initTestCase()
    {
        QFile file(QStringLiteral(KELVARRO_ICON_FILE));
        QVERIFY2(file.open(QIODevice::ReadOnly), KELVARRO_ICON_FILE);
        m_ico = file.readAll();
    }

    void windowIconHasTheFourSizes()
    {
        const QIcon icon = ApplicationIcon();
        QCOMPARE(icon.availableSizes(), (QList<QSize>{{32, 32}, {48, 48}, {128, 128}, {256, 256}}));
        for (const QSize &size : icon.availableSizes()) {
            const QImage image = icon.pixmap(size).toImage();
            QCOMPARE(image.size(), size);
            QCOMPARE(image.pixelColor(0, size.height() - 1).alpha(), 0); // a transparent ground
            QCOMPARE(image.pixelColor(size.width() * 3 / 4, size.height() / 2).alpha(), 255);
        }
    }

    void icoFileHoldsTheFourImagesAtTheirDepths()
    {
        const QList<Entry> entries = readIconDirectory(m_ico);
        QCOMPARE(entries.size(), 4);
        const int sides[] = {32, 48, 128, 256};
        const int depths[] = {24, 32, 32, 32};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(entries[i].width, sides[i]);
            QCOMPARE(entries[i].height, sides[i]);
            QCOMPARE(entries[i].bitCount, depths[i]);
        }
        // The bitmaps say the same in their own headers; the largest is a PNG.
        for (int i = 0; i < 3; ++i) {
            const char *header = entries[i].payload.constData();
            QCOMPARE(qFromLittleEndian<quint32>(header), 40u);
            QCOMPARE(qFromLittleEndian<qint32>(header + 4), sides[i]);
            QCOMPARE(qFromLittleEndian<qint32>(header + 8), 2 * sides[i]); // colour and mask
            QCOMPARE(int(qFromLittleEndian<quint16>(header + 14)), depths[i]);
            const int stride = (sides[i] * depths[i] / 8 + 3) / 4 * 4;
            const int maskStride = (sides[i] / 8 + 3) / 4 * 4;
            QCOMPARE(entries[i].payload.size(), 40 + (stride + maskStride) * sides[i]);
        }
        QVERIFY(entries[3].payload.startsWith("\x89PNG\r\n\x1a\n"));
    }

    // In the 24-bit image only the AND mask says what is transparent; the
    // colour under a masked pixel must be black for the screen to show.
    void maskOf24BitImageMatchesTheIcon()
    {
        const QList<Entry> entries = readIconDirectory(m_ico);
        QVERIFY(!entries.isEmpty());
        const QByteArray bitmap = entries[0].payload;
        const QImage png = ApplicationIcon()
                               .pixmap(QSize(32, 32))
                               .toImage()
                               .convertToFormat(QImage::Format_ARGB32);
        const int colourStart = 40, maskStart = 40 + 96 * 32;
        for (int y = 0; y < 32; ++y) {
            const int row = 31 - y; // bottom-up
            for (int x = 0; x < 32; ++x) {
                const bool masked = quint8(bitmap[maskStart + row * 4 + x / 8]) & (0x80 >> (x % 8));
                const QRgb expected = png.pixel(x, y);
                QCOMPARE(masked, qAlpha(expected) < 128);
                const char *bgr = bitmap.constData() + colourStart + row * 96 + x * 3;
                const QColor colour{quint8(bgr[2]), quint8(bgr[1]), quint8(bgr[0])};
                QCOMPARE(colour, masked
                                     ? QColor(Qt::black)
                                     : QColor(qRed(expected), qGreen(expected), qBlue(expected)));
            }
        }
    }

    // Qt's own .ico reader agrees, and the pictures are the window's.
    void icoFileReadsBackAsTheIcon()
    {
        QByteArray bytes = m_ico;
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer, "ico");
        if (!reader.canRead())
            QSKIP("no .ico reader in this Qt");
        QCOMPARE(reader.imageCount(), 4);
        const QIcon icon = ApplicationIcon();
        for (const int side : {32, 48, 128, 256}) {
            const QImage fromIco = reader.read().convertToFormat(QImage::Format_ARGB32);
            QCOMPARE(fromIco.size(), QSize(side, side));
            const QImage fromPng =
                icon.pixmap(QSize(side, side)).toImage().convertToFormat(QImage::Format_ARGB32);
            const QPoint middle(side * 3 / 4, side / 2);
            QCOMPARE(fromIco.pixelColor(middle), fromPng.pixelColor(middle));
            // Qt's reader takes transparency from the alpha bytes only, so it
            // can speak for the 32-bit images alone.
            if (side != 32)
                QCOMPARE(fromIco.pixelColor(0, side - 1).alpha(), 0);
            reader.jumpToNextImage();
        }
    }
};

QTEST_MAIN(ApplicationIconTest)
#include "ApplicationIconTest.moc"
