// The application icon (built in, and the .ico file the build writes), and
// a .CUR file read into a pointer: picture, hot spot, and what is refused.
#include "base/Failure.h"
#include "support/FileFixtures.h"
#include "ui/startup/ApplicationIcon.h"
#include "ui/startup/CursorFile.h"

#include <QBuffer>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace Qt::StringLiterals;

namespace {

struct Entry {
    int side, bitCount;
    QByteArray payload;
};

// The .ico directory read by hand, as Windows reads it.
QList<Entry> readIconDirectory(const QByteArray &file)
{
    const auto u16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(file.data() + at); };
    const auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(file.data() + at); };
    QList<Entry> entries;
    if (file.size() < 6 || u16(0) != 0 || u16(2) != 1)
        return entries;
    for (int i = 0; i < u16(4); ++i) {
        const qsizetype at = 6 + 16 * i;
        if (at + 16 > file.size() || u32(at + 12) + qsizetype(u32(at + 8)) > file.size())
            return {};
        const int side = quint8(file[at]) == 0 ? 256 : quint8(file[at]);
        entries.append({side, int(u16(at + 6)), file.mid(u32(at + 12), u32(at + 8))});
    }
    return entries;
}

// A 16 x 16 cursor, opaque red on the left half: an icon file, made a
// cursor by its type and the hot spot in its directory entry.
QByteArray cursorBytes(quint16 type, quint16 hotX, quint16 hotY)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter(&image).fillRect(0, 0, 8, 16, Qt::red);
    QBuffer buffer;
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "ICO"))
        qFatal("cannot write the cursor fixture");
    QByteArray bytes = buffer.data();
    for (const auto &[at, value] : {std::pair{2, type}, {10, hotX}, {12, hotY}})
        qToLittleEndian(value, bytes.data() + at);
    return bytes;
}

} // namespace

class IconAndCursorTest : public QObject {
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
            if (size.width() == 32) // 24 bits and a mask: no pixel half there
                for (int i = 0; i < 32 * 32; ++i)
                    QVERIFY(
                        QList<int>({0, 255}).contains(image.pixelColor(i % 32, i / 32).alpha()));
        }
    }

    void icoFileHoldsTheFourImagesAtTheirDepths()
    {
        const QList<Entry> entries =
            readIconDirectory(fixtures::readFile(QStringLiteral(KELVARRO_ICON_FILE)));
        QCOMPARE(entries.size(), 4);
        const int sides[] = {32, 48, 128, 256}, depths[] = {24, 32, 32, 32};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(entries[i].side, sides[i]);
            QCOMPARE(entries[i].bitCount, depths[i]);
        }
        for (int i = 0; i < 3; ++i) { // bitmaps: header, colour rows, AND mask
            const char *header = entries[i].payload.constData();
            QCOMPARE(qFromLittleEndian<qint32>(header + 8), 2 * sides[i]);
            QCOMPARE(int(qFromLittleEndian<quint16>(header + 14)), depths[i]);
            const int stride = sides[i] * depths[i] / 8, maskStride = (sides[i] / 8 + 3) / 4 * 4;
            QCOMPARE(entries[i].payload.size(), 40 + (stride + maskStride) * sides[i]);
        }
        QVERIFY(entries[3].payload.startsWith("\x89PNG\r\n\x1a\n"));

        // 24 bits have no alpha: the mask alone says what is transparent, and
        // the colour under it is black so that the screen shows through.
        const QByteArray bitmap = entries[0].payload;
        const QImage png =
            ApplicationIcon().pixmap(32).toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                const int row = 31 - y; // bottom-up
                const bool masked =
                    quint8(bitmap[40 + 96 * 32 + row * 4 + x / 8]) & (0x80 >> (x % 8));
                const char *bgr = bitmap.constData() + 40 + row * 96 + x * 3;
                const QRgb expected = png.pixel(x, y);
                QCOMPARE(masked, qAlpha(expected) < 128);
                QCOMPARE(QColor(quint8(bgr[2]), quint8(bgr[1]), quint8(bgr[0])),
                         masked ? QColor(Qt::black) : QColor(expected));
            }
        }
    }

    // The hot spot comes from the directory entry; a file that is not a
    // readable cursor gives none, and says why.
    void cursorFromAFile_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // null: no file
        QTest::addColumn<QPoint>("hotSpot");   // (-1, -1): no cursor
        const QPoint none(-1, -1);
        QTest::newRow("top left") << cursorBytes(2, 0, 0) << QPoint(0, 0);
        QTest::newRow("fingertip") << cursorBytes(2, 5, 1) << QPoint(5, 1);
        QTest::newRow("bottom right") << cursorBytes(2, 15, 15) << QPoint(15, 15);
        QTest::newRow("missing") << QByteArray() << none;
        QTest::newRow("empty") << QByteArray("") << none;
        QTest::newRow("text") << QByteArray("no cursor in here, only words and more words") << none;
        QTest::newRow("an icon, not a cursor") << cursorBytes(1, 0, 0) << none;
        QTest::newRow("hot spot outside") << cursorBytes(2, 16, 3) << none;
        QTest::newRow("cut short") << cursorBytes(2, 1, 1).left(100) << none;
    }
    void cursorFromAFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QPoint, hotSpot);
        QTemporaryDir folder;
        const QString path = folder.filePath(u"HAND-M.CUR"_s);
        QVERIFY(bytes.isNull() || fixtures::writeFile(path, bytes));
        if (hotSpot == QPoint(-1, -1)) {
            QVERIFY_THROWS_EXCEPTION(Failure, LoadCursorFile(path));
            return;
        }
        const QCursor cursor = LoadCursorFile(path);
        QCOMPARE(cursor.hotSpot(), hotSpot);
        const QImage picture = cursor.pixmap().toImage();
        QCOMPARE(picture.size(), QSize(16, 16));
        QCOMPARE(picture.pixelColor(2, 8), QColor(Qt::red));
        QCOMPARE(picture.pixelColor(12, 8).alpha(), 0);
    }

    // Our own drawn hand: it points with the tip of the index finger.
    void builtHandPointsWithItsFingertip()
    {
        const QCursor cursor =
            LoadCursorFile(qEnvironmentVariable("KELVARRO_BIN_DIR") + "/HAND-M.CUR");
        const QImage hand = cursor.pixmap().toImage();
        const QPoint tip = cursor.hotSpot();
        QCOMPARE(hand.size(), QSize(32, 32));
        QVERIFY(hand.pixelColor(tip).alpha() > 0 ||
                hand.pixelColor(tip + QPoint(0, 1)).alpha() > 0);
        for (int y = 0; y < tip.y(); ++y)
            for (int x = 0; x < hand.width(); ++x)
                QVERIFY2(hand.pixelColor(x, y).alpha() < 64, "nothing above the fingertip");
        QVERIFY(hand.pixelColor(tip.x(), tip.y() + 8) == QColor(Qt::white)); // inside the finger
    }
};

QTEST_MAIN(IconAndCursorTest)
#include "IconAndCursorTest.moc"
