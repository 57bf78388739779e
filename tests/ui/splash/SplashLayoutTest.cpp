#include "SplashFixture.h"
#include "ui/splash/Splash.h"

#include <QCheckBox>
#include <QLabel>
#include <QScreen>
#include <QTest>

namespace {

QList<float> endsOf(const QObject *line)
{
    QList<float> ends;
    for (const char *name : {"X1", "X2", "Y1", "Y2"})
        ends << line->property(name).toFloat();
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
        QVERIFY(splash.windowFlags().testFlag(Qt::SplashScreen)); // no taskbar button
        QVERIFY(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(!splash.testAttribute(Qt::WA_QuitOnClose));
        QCOMPARE(splash.size(), QSize(304, 202));
        QCOMPARE(splash.palette().color(QPalette::Window), QColor(Qt::white));
        QVERIFY(!splash.isVisible());

        auto *check = splash.findChild<QCheckBox *>(QStringLiteral("Check1"));
        QVERIFY(check);
        QCOMPARE(check->text(), QStringLiteral("Hide this at next startup"));
        QCOMPARE(check->geometry(), QRect(8, 80, 281, 25));
        QVERIFY(!check->isChecked());
        QCOMPARE(check->font().family(), QStringLiteral("Arial"));
        QCOMPARE(check->font().pointSizeF(), 9.0);
        QCOMPARE(check->font().weight(), QFont::Bold);
        QVERIFY(!check->font().italic() && !check->font().underline() &&
                !check->font().strikeOut());
        QCOMPARE(check->palette().color(QPalette::Window), QColor(Qt::white));
        QVERIFY(check->autoFillBackground());
        QCOMPARE(check->palette().color(QPalette::WindowText),
                 QApplication::palette().color(QPalette::ButtonText));

        auto *image = splash.findChild<QLabel *>(QStringLiteral("Image1"));
        QVERIFY(image);
        QCOMPARE(image->geometry(), QRect(8, 16, 81, 57));
        QVERIFY(image->pixmap().isNull());
        QVERIFY(!image->hasScaledContents());

        // The check box is the only control that takes the focus.
        QList<QWidget *> focusable;
        for (QWidget *w : splash.findChildren<QWidget *>()) {
            if (w->focusPolicy() != Qt::NoFocus)
                focusable << w;
        }
        QCOMPARE(focusable, QList<QWidget *>{check});
    }

    void linesStandAsDesigned_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<float>("y");
        QTest::newRow("Line1") << "Line1" << 1800.0f;
        QTest::newRow("Line2") << "Line2" << 2040.0f;
        QTest::newRow("Line3") << "Line3" << 2280.0f;
        QTest::newRow("Line4") << "Line4" << 2520.0f;
    }
    void linesStandAsDesigned()
    {
        QFETCH(QString, name);
        QFETCH(float, y);
        SplashFixture f;
        Splash splash(f.services());
        const QObject *line = splash.findChild<QObject *>(name);
        QVERIFY(line);
        QCOMPARE(endsOf(line), (QList<float>{240, 3480, y, y}));
    }

    // A picture W x P pixels: a window W x (P + 20) pixels, which is
    // W x (P + 300) twips; Check1 at P - 95 twips, the nearest pixel being
    // P - 6; Line3 at W - 10 twips and Line4 at P + 290 twips.
    void fitsTheWindowToThePicture_data()
    {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("p");
        QTest::newRow("landscape") << 300 << 200;
        QTest::newRow("small square") << 16 << 16;
        QTest::newRow("one pixel") << 1 << 1;
        QTest::newRow("taller than wide") << 120 << 400;
        QTest::newRow("larger than the screen") << 1000 << 700;
    }
    void fitsTheWindowToThePicture()
    {
        QFETCH(int, w);
        QFETCH(int, p);
        SplashFixture f;
        QVERIFY(f.writePicture(QStringLiteral("picture.png"), QSize(w, p), Qt::red));
        Splash splash(f.services());
        QPoint shownAt;
        bool visible = false;
        f.clock.at(1000, [&] {
            visible = splash.isVisible();
            shownAt = splash.pos();
        });
        splash.SplashShow();

        QVERIFY(visible);
        QCOMPARE(splash.windowTitle(), QStringLiteral("Kelvarro"));
        QCOMPARE(splash.size(), QSize(w, p + 20));
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // Centred after showing, with its new size; negative when larger.
        QCOMPARE(shownAt, QPoint(qRound((screen.width() - w) / 2.0),
                                 qRound((screen.height() - p - 20) / 2.0)));

        auto *image = splash.findChild<QLabel *>(QStringLiteral("Image1"));
        QCOMPARE(image->geometry(), QRect(0, 0, w, p + 20));
        QCOMPARE(image->pixmap().size(), QSize(w, p));
        QCOMPARE(splash.findChild<QCheckBox *>(QStringLiteral("Check1"))->geometry(),
                 QRect(8, p - 6, 281, 25));

        const float wt = w * 15.0f, pt = p * 15.0f;
        QCOMPARE(endsOf(splash.findChild<QObject *>(QStringLiteral("Line1"))),
                 (QList<float>{0, 0, 0, 10000}));
        QCOMPARE(endsOf(splash.findChild<QObject *>(QStringLiteral("Line2"))),
                 (QList<float>{0, 10000, 0, 0}));
        QCOMPARE(endsOf(splash.findChild<QObject *>(QStringLiteral("Line3"))),
                 (QList<float>{wt - 10, wt - 10, 0, 10000}));
        QCOMPARE(endsOf(splash.findChild<QObject *>(QStringLiteral("Line4"))),
                 (QList<float>{0, 10000, pt + 290, pt + 290}));
    }

    void linesFrameThePictureAndTheBoxStaysOnTop()
    {
        SplashFixture f;
        const QColor picture(0xC0, 0x20, 0x20);
        QVERIFY(f.writePicture(QStringLiteral("picture.png"), QSize(300, 200), picture));
        Splash splash(f.services());
        splash.SplashShow();
        const QImage shot = splash.grab().toImage();
        QCOMPARE(shot.size(), QSize(300, 220));
        const QColor line = splash.palette().color(QPalette::WindowText);
        for (int x = 0; x < 300; ++x) {
            QCOMPARE(shot.pixelColor(x, 0), line);
            QCOMPARE(shot.pixelColor(x, 219), line);
        }
        for (int y = 0; y < 220; ++y) {
            QCOMPARE(shot.pixelColor(0, y), line);
            QCOMPARE(shot.pixelColor(299, y), line);
        }
        QCOMPARE(shot.pixelColor(1, 1), picture);             // the picture inside the frame
        QCOMPARE(shot.pixelColor(295, 199), picture);         // its last row, right of the box
        QCOMPARE(shot.pixelColor(5, 210), QColor(Qt::white)); // the extra band below it
        // Check1 covers the picture's lower edge with its white background.
        QCOMPARE(shot.pixelColor(280, 197), QColor(Qt::white));
    }
};

QTEST_MAIN(SplashLayoutTest)
#include "SplashLayoutTest.moc"
