/*
 * Checks the splash window as it is built and after SplashShow with a picture of a chosen size,
 * using SplashFixture for the scratch installation and the scripted clock. Pixel layout is read
 * from widget geometry and from a grabbed image. Twip positions of the four line objects are read
 * through endsOf from their X1, X2, Y1 and Y2 properties. endsOf gives -1 for each end when a line
 * is missing, so the comparison fails instead of dereferencing null.
 */
#include "SplashFixture.h"
#include "ui/splash/Splash.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QScreen>
#include <QTest>

namespace {

QList<float> endsOf(const Splash &splash, const char *line)
{
    const QObject *object = splash.findChild<QObject *>(QLatin1String(line));
    QList<float> ends;
    for (const char *name : {"X1", "X2", "Y1", "Y2"})
        ends << (object ? object->property(name).toFloat() : -1);
    return ends;
}

} // namespace

class SplashLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void standsAsDesignedBeforeItShows()
    {
        SplashFixture f;
        Splash splash(f.services());
        QCOMPARE(splash.objectName(), QStringLiteral("Splash"));
        QCOMPARE(splash.windowTitle(), QStringLiteral("Form2"));
        QCOMPARE(splash.windowFlags() & (Qt::SplashScreen | Qt::FramelessWindowHint),
                 Qt::SplashScreen | Qt::FramelessWindowHint); // no border, no taskbar button
        QVERIFY(!splash.testAttribute(Qt::WA_QuitOnClose));
        QCOMPARE(splash.size(), QSize(304, 202));
        QCOMPARE(splash.palette().color(QPalette::Window), QColor(Qt::white));

        auto *check = splash.findChild<QCheckBox *>(QStringLiteral("Check1"));
        QVERIFY(check);
        QCOMPARE(check->text(), QStringLiteral("Hide this at next startup"));
        QCOMPARE(check->geometry(), QRect(8, 80, 281, 25));
        QVERIFY(!check->isChecked());
        QCOMPARE(check->font().family(), QStringLiteral("Arial"));
        QCOMPARE(check->font().pointSizeF(), 9.0);
        QCOMPARE(check->font().weight(), QFont::Bold);
        // The box's text colour must follow the application palette's ButtonText role, not the
        // splash's own palette.
        QCOMPARE(check->palette().color(QPalette::WindowText),
                 QApplication::palette().color(QPalette::ButtonText));
        auto *image = splash.findChild<QLabel *>(QStringLiteral("Image1"));
        QVERIFY(image);
        QCOMPARE(image->geometry(), QRect(8, 16, 81, 57));
        QVERIFY(image->pixmap().isNull() && !image->hasScaledContents());
        for (const char *line : {"Line1", "Line2", "Line3", "Line4"}) {
            // line[4] is the digit in "LineN", so Line1 to Line4 lie at y = 1800, 2040, 2280 and
            // 2520, each running from x 240 to 3480.
            const float y = 1800 + 240 * (line[4] - '1');
            QCOMPARE(endsOf(splash, line), (QList<float>{240, 3480, y, y}));
        }
        // For each child, its focus policy is other than NoFocus exactly when it is the check box.
        for (QWidget *w : splash.findChildren<QWidget *>()) // only the box takes the focus
            QCOMPARE(w->focusPolicy() != Qt::NoFocus, w == check);
    }

    // A picture W x P pixels gives a window W x (P + 20) pixels, that is
    // W x (P + 300) twips; Check1 at P - 95 twips, whose nearest pixel is
    // P - 6; Line3 at W - 10 twips and Line4 at P + 290 twips.
    void fitsTheWindowToThePicture_data()
    {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("p");
        QTest::newRow("landscape") << 300 << 200;
        QTest::newRow("one pixel") << 1 << 1;
        QTest::newRow("taller than wide") << 120 << 400;
        // A window larger than the screen makes the expected centred position negative.
        QTest::newRow("larger than the screen") << 1000 << 700;
    }
    void fitsTheWindowToThePicture()
    {
        QFETCH(int, w);
        QFETCH(int, p);
        SplashFixture f;
        QVERIFY(f.writePicture(QStringLiteral("picture.png"), QSize(w, p), Qt::red));
        Splash splash(f.services());
        QPoint shownAt(-9999, -9999);
        // At 1000 ms the clock records the position, but only if the splash is visible then;
        // otherwise the -9999 start value stays and the comparison below fails.
        f.clock.at(1000, [&] {
            if (splash.isVisible())
                shownAt = splash.pos();
        });
        splash.SplashShow();

        QCOMPARE(splash.windowTitle(), QStringLiteral("Kelvarro"));
        // The window is 20 pixels taller than the picture: 300 x 200 gives 300 x 220.
        QCOMPARE(splash.size(), QSize(w, p + 20));
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // For example, a 1920 x 1080 screen and a 300 x 220 window give (810, 430).
        QCOMPARE(shownAt, QPoint(qRound((screen.width() - w) / 2.0),         // centred once shown;
                                 qRound((screen.height() - p - 20) / 2.0))); // negative if larger
        auto *image = splash.findChild<QLabel *>(QStringLiteral("Image1"));
        // The label covers the whole window, band included, while its pixmap keeps the picture's
        // own size.
        QCOMPARE(image->geometry(), QRect(0, 0, w, p + 20));
        QCOMPARE(image->pixmap().size(), QSize(w, p));
        QCOMPARE(splash.findChild<QCheckBox *>(QStringLiteral("Check1"))->geometry(),
                 QRect(8, p - 6, 281, 25));
        // 15 twips per pixel: w = 300, p = 200 give wt = 4500 and pt = 3000, so Line3 stands at x
        // 4490 and Line4 at y 3290.
        const float wt = w * 15.0f, pt = p * 15.0f;
        QCOMPARE(endsOf(splash, "Line1"), (QList<float>{0, 0, 0, 10000}));
        QCOMPARE(endsOf(splash, "Line2"), (QList<float>{0, 10000, 0, 0}));
        QCOMPARE(endsOf(splash, "Line3"), (QList<float>{wt - 10, wt - 10, 0, 10000}));
        QCOMPARE(endsOf(splash, "Line4"), (QList<float>{0, 10000, pt + 290, pt + 290}));
    }

    void linesFrameThePictureUnderTheBox()
    {
        SplashFixture f;
        const QColor picture(0xC0, 0x20, 0x20);
        QVERIFY(f.writePicture(QStringLiteral("picture.png"), QSize(300, 200), picture));
        Splash splash(f.services());
        splash.SplashShow();
        const QImage shot = splash.grab().toImage();
        QCOMPARE(shot.size(), QSize(300, 220));
        const QColor line = splash.palette().color(QPalette::WindowText);
        // Every pixel of the top row (y 0) and the bottom row (y 219) must be the line colour.
        for (int x = 0; x < 300; ++x)
            QVERIFY(shot.pixelColor(x, 0) == line && shot.pixelColor(x, 219) == line);
        // Likewise every pixel of columns 0 and 299.
        for (int y = 0; y < 220; ++y)
            QVERIFY(shot.pixelColor(0, y) == line && shot.pixelColor(299, y) == line);
        // x 295 is right of the box, which spans x 8 to 288, and y 199 is the picture's last row.
        QCOMPARE(shot.pixelColor(295, 199), picture);           // beside the box
        // x 5 is left of the box, and y 210 falls in rows 200 to 219 below the picture.
        QCOMPARE(shot.pixelColor(5, 210), QColor(Qt::white));   // the band below the picture
        // (280, 197) is inside both the box (y 194 to 218) and the picture's rows, so white here
        // shows the box is painted over the picture.
        QCOMPARE(shot.pixelColor(280, 197), QColor(Qt::white)); // the box covers the picture
    }
};

QTEST_MAIN(SplashLayoutTest)
#include "SplashLayoutTest.moc"
