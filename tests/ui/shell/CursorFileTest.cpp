// Reading a .CUR file into a pointer: picture, hot spot, and what is refused.
#include "ui/shell/CursorFile.h"

#include <QBuffer>
#include <QDataStream>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A 16 x 16 cursor: one 32-bit image, opaque red on the left half.
QByteArray cursorBytes(quint16 type, quint16 hotX, quint16 hotY)
{
    // The bytes follow the .CUR layout: a 6-byte header, one 16-byte directory entry, a 40-byte
    // bitmap header, then 16 × 16 × 4 = 1024 bytes of colour and 4 × 16 = 64 bytes of mask.
    constexpr int size = 16;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    const quint32 colour = size * size * 4, mask = 4 * size;
    // Header: a reserved zero, then the type (2 for a cursor; the rows below pass 1 to make an
    // icon), then a count of one image.
    out << quint16(0) << type << quint16(1);
    // Directory entry: the hot spot sits where an icon entry keeps planes and bit count; the image
    // size is 40 + 1024 + 64 = 1128 bytes, and it starts at offset 22 = 6 + 16.
    out << quint8(size) << quint8(size) << quint8(0) << quint8(0) << hotX << hotY
        << quint32(40 + colour + mask) << quint32(22);
    // The height is 32, twice the picture's 16, because the colour rows are followed by the mask
    // rows in the same bitmap.
    out << quint32(40) << qint32(size) << qint32(2 * size) << quint16(1) << quint16(32)
        << quint32(0) << quint32(colour + mask) << qint32(0) << qint32(0) << quint32(0)
        << quint32(0);
    // Every row is the same, so the bottom-up row order of a bitmap does not affect the result;
    // 0xFFFF0000 is opaque red and 0 is fully transparent.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            out << quint32(x < size / 2 ? 0xFFFF0000 : 0x00000000);
    // Each mask row holds 16 bits padded to 4 bytes: the zero byte leaves the left eight pixels
    // shown, and 0xFF masks the right eight.
    for (int y = 0; y < size; ++y)
        out << quint8(0x00) << quint8(0xFF) << quint8(0) << quint8(0);
    return bytes;
}

// Each call writes HAND-M.CUR into the given folder, replacing any earlier one, and returns its
// full path.
QString write(const QTemporaryDir &folder, const QByteArray &bytes)
{
    const QString path = folder.filePath(QStringLiteral("HAND-M.CUR"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

} // namespace

class CursorFileTest : public QObject {
    Q_OBJECT

private slots:
    void hotSpotComesFromTheDirectoryEntry_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::newRow("top left") << 0 << 0;
        QTest::newRow("fingertip") << 5 << 1;
        // (15, 15) is the last pixel of the 16 × 16 picture and still counts as inside, unlike the
        // x of 16 refused below.
        QTest::newRow("bottom right") << 15 << 15;
    }
    void hotSpotComesFromTheDirectoryEntry()
    {
        QFETCH(int, x);
        QFETCH(int, y);
        QTemporaryDir folder;
        QString problem;
        const auto cursor =
            LoadCursorFile(write(folder, cursorBytes(2, quint16(x), quint16(y))), &problem);
        QVERIFY2(cursor.has_value(), qPrintable(problem));
        QCOMPARE(cursor->hotSpot(), QPoint(x, y));
        const QImage picture = cursor->pixmap().toImage();
        QCOMPARE(picture.size(), QSize(16, 16));
        // (2, 8) lies in the red left half and (12, 8) in the masked right half.
        QCOMPARE(picture.pixelColor(2, 8), QColor(Qt::red));
        QCOMPARE(picture.pixelColor(12, 8).alpha(), 0);
    }

    void unreadableFilesGiveNoCursor_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("no cursor in here, only words and more words");
        QTest::newRow("an icon, not a cursor") << cursorBytes(1, 0, 0);
        // x = 16 is one column past the last pixel, so it falls outside the picture.
        QTest::newRow("hot spot outside") << cursorBytes(2, 16, 3);
        // The first 100 bytes keep the header, the entry and the bitmap header (22 + 40 = 62
        // bytes) but cut off the pixels, which the entry says run to byte 22 + 1128 = 1150.
        QTest::newRow("cut short") << cursorBytes(2, 1, 1).left(100);
    }
    void unreadableFilesGiveNoCursor()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir folder;
        QString problem;
        QVERIFY(!LoadCursorFile(write(folder, bytes), &problem).has_value());
        QVERIFY(!problem.isEmpty());
    }

    void missingFileGivesNoCursor()
    {
        QString problem;
        QVERIFY(!LoadCursorFile(QStringLiteral("/no/such/HAND-M.CUR"), &problem).has_value());
        QVERIFY(!problem.isEmpty());
    }

    // Our own drawn hand: it points with the tip of the index finger.
    void builtHandPointsWithItsFingertip()
    {
        // Reads the cursor the build installs, found through the KELVARRO_BIN_DIR environment
        // variable; no problem string is asked for here.
        const auto cursor =
            LoadCursorFile(qEnvironmentVariable("KELVARRO_BIN_DIR") + "/HAND-M.CUR");
        QVERIFY(cursor.has_value());
        const QImage hand = cursor->pixmap().toImage();
        const QPoint tip = cursor->hotSpot();
        QCOMPARE(hand.size(), QSize(32, 32));
        // Either the hot spot or the pixel just below it must be painted, so a hot spot on the
        // fingertip's top edge still passes.
        QVERIFY(hand.pixelColor(tip).alpha() > 0 ||
                hand.pixelColor(tip + QPoint(0, 1)).alpha() > 0);
        // Every row above the hot spot must be nearly transparent, with alpha below 64, across the
        // full width.
        for (int y = 0; y < tip.y(); ++y)
            for (int x = 0; x < hand.width(); ++x)
                QVERIFY2(hand.pixelColor(x, y).alpha() < 64, "nothing above the fingertip");
        // Eight pixels straight below the hot spot must be pure white.
        QVERIFY(hand.pixelColor(tip.x(), tip.y() + 8) == QColor(Qt::white)); // inside the finger
    }
};

QTEST_MAIN(CursorFileTest)
#include "CursorFileTest.moc"
