// The main window on Windows, centred before it shows, after a splash or
// not: its outer rectangle, as Windows reports it, in the screen's middle.
#include "support/ScriptedServices.h"

#include <windows.h>

class WindowFrameTest : public QObject {
    Q_OBJECT

private slots:
    void mainWindowCentredByItsFrame_data()
    {
        QTest::addColumn<bool>("splash");
        QTest::newRow("without a splash") << false;
        QTest::newRow("after a splash") << true;
    }
    void mainWindowCentredByItsFrame()
    {
        QFETCH(bool, splash);
        ScriptedServices seams;
        StartupSteps steps;
        if (splash) {
            steps.splashShow = [] { // a frameless window on screen for a moment
                QWidget picture(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint);
                picture.show();
                (void)QTest::qWaitForWindowExposed(&picture);
            };
        }
        Form1 form(seams.services(), steps);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        RECT r{};
        QVERIFY(GetWindowRect(reinterpret_cast<HWND>(form.winId()), &r));
        QCOMPARE_GT(r.bottom - r.top, form.height()); // it has a frame
        QCOMPARE_LE(std::abs(r.left + r.right - GetSystemMetrics(SM_CXSCREEN)), 2);
        QCOMPARE_LE(std::abs(r.top + r.bottom - GetSystemMetrics(SM_CYSCREEN)), 2);
    }
};

QTEST_MAIN(WindowFrameTest)
#include "WindowFrameTest.moc"
