// Centring a window on the screen: the arithmetic in twips, and the window.
#include "ui/startup/CenterForm.h"
#include "ui/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QtTest>

class CenterFormTest : public QObject {
    Q_OBJECT

private slots:
    void positionIsHalfTheSpareRoom()
    {
        // Screen width and height, outer width and height, then Left and Top.
        const float twips[][6] = {
            {15360, 11520, 8040, 2880, 3660, 4320},       // 1024 x 768 pixels, and 536 x 192
            {15360, 11520, 8041, 2881, 3659.5f, 4319.5f}, // odd room keeps its half
            {8040, 2880, 8040, 2880, 0, 0},               // exact fit
            {12000, 9000, 15000, 3000, -1500, 3000},      // wider than the screen
            {12000, 9000, 3000, 9001, 4500, -0.5f},       // taller than the screen
        };
        for (const auto &t : twips) {
            const FormPosition position = CenteredFormPosition(t[0], t[1], t[2], t[3]);
            QCOMPARE(position.left, t[4]);
            QCOMPARE(position.top, t[5]);
        }
    }

    // To the nearest pixel, a half going up, also below zero.
    void twipsAndPixels()
    {
        const std::pair<float, int> cases[] = {
            {3660, 244}, {3667, 244}, {3667.5f, 245}, {-1500, -100}, {-7.5f, -1}};
        for (const auto &[twips, pixels] : cases) {
            QCOMPARE(TwipsToPixels(twips), pixels);
            QCOMPARE(PixelsToTwips(pixels), pixels * 15.f);
        }
    }

    // Also a window larger than the screen, which keeps its place once shown.
    void windowLandsInTheMiddleOfTheScreen()
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        for (const QSize larger : {QSize(-200, -100), QSize(200, 100)}) { // than the screen
            QWidget window;
            window.setFixedSize(screen.size() + larger);
            CenterForm(window);
            const QPoint middle = screen.topLeft() - QPoint(larger.width(), larger.height()) / 2;
            QCOMPARE(window.pos(), middle);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QCOMPARE(window.pos(), middle);
        }
    }
};

QTEST_MAIN(CenterFormTest)
#include "CenterFormTest.moc"
