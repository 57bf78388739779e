// Centring a window on the screen: the arithmetic in twips, and the window.
#include "shell/CenterForm.h"
#include "ui/shell/CenterFormOnScreen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QtTest>

class CenterFormTest : public QObject {
    Q_OBJECT

private slots:
    void positionIsHalfTheSpareRoom_data()
    {
        QTest::addColumn<float>("screenWidth");
        QTest::addColumn<float>("screenHeight");
        QTest::addColumn<float>("outerWidth");
        QTest::addColumn<float>("outerHeight");
        QTest::addColumn<float>("left");
        QTest::addColumn<float>("top");
        // 1024 x 768 pixels and the main window's 536 x 192 client area.
        QTest::newRow("main window") << 15360.f << 11520.f << 8040.f << 2880.f << 3660.f << 4320.f;
        QTest::newRow("odd room keeps its half")
            << 15360.f << 11520.f << 8041.f << 2881.f << 3659.5f << 4319.5f;
        QTest::newRow("exact fit") << 8040.f << 2880.f << 8040.f << 2880.f << 0.f << 0.f;
        // A window wider than the screen gets a negative left: (12000 − 15000) / 2 = −1500.
        QTest::newRow("wider than the screen")
            << 12000.f << 9000.f << 15000.f << 3000.f << -1500.f << 3000.f;
        QTest::newRow("taller than the screen")
            << 12000.f << 9000.f << 3000.f << 9001.f << 4500.f << -0.5f;
    }
    void positionIsHalfTheSpareRoom()
    {
        QFETCH(float, screenWidth);
        QFETCH(float, screenHeight);
        QFETCH(float, outerWidth);
        QFETCH(float, outerHeight);
        QFETCH(float, left);
        QFETCH(float, top);
        const FormPosition position =
            CenteredFormPosition(screenWidth, screenHeight, outerWidth, outerHeight);
        QCOMPARE(position.left, left);
        QCOMPARE(position.top, top);
    }

    void twipsAndPixels_data()
    {
        QTest::addColumn<float>("twips");
        QTest::addColumn<int>("pixels");
        QTest::newRow("whole") << 3660.f << 244;
        QTest::newRow("below half") << 3667.f << 244;
        // 3667.5 / 15 = 244.5 rounds up to 245, and −7.5 / 15 = −0.5 goes to −1. Halves round away
        // from zero.
        QTest::newRow("half goes up") << 3667.5f << 245;
        QTest::newRow("negative") << -1500.f << -100;
        QTest::newRow("negative half") << -7.5f << -1;
    }
    void twipsAndPixels()
    {
        QFETCH(float, twips);
        QFETCH(int, pixels);
        QCOMPARE(TwipsToPixels(twips), pixels);
        // Going back is an exact multiplication by 15.
        QCOMPARE(PixelsToTwips(pixels), float(pixels) * 15.f);
    }

    void windowLandsInTheMiddleOfTheScreen()
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QWidget window;
        window.setFixedSize(200, 100);
        CenterForm(window);
        // The expected position is the screen's origin plus half the spare room on each axis.
        QCOMPARE(window.pos(), screen.topLeft() +
                                   QPoint((screen.width() - 200) / 2, (screen.height() - 100) / 2));
    }

    void windowLargerThanTheScreenStillShows()
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QWidget window;
        window.setFixedSize(screen.width() + 200, screen.height() + 100);
        CenterForm(window);
        // The excess of 200 × 100 is split evenly, so the window starts 100 left of and 50 above
        // the screen.
        QCOMPARE(window.pos(), screen.topLeft() + QPoint(-100, -50));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Showing the window must leave that negative position unchanged.
        QCOMPARE(window.pos(), screen.topLeft() + QPoint(-100, -50));
    }
};

QTEST_MAIN(CenterFormTest)
#include "CenterFormTest.moc"
