// The one-in-a-hundred home-page chance.
#include "ScriptedSeams.h"
#include "ui/shell/MaybeOpenHomePage.h"
#include "ui/shell/SystemRandomDraw.h"

#include <QtTest>

class HomePageTest : public QObject {
    Q_OBJECT

private slots:
    void numberOfADraw_data()
    {
        QTest::addColumn<double>("draw");
        QTest::addColumn<int>("number");
        // The rows pin the number as floor(draw × 100) + 1: 0.06 gives 6 + 1 = 7, 0.0699999999
        // still gives 7, 0.07 moves up to 8, and 0.9999999999 reaches 100.
        QTest::newRow("lowest") << 0.0 << 1;
        QTest::newRow("seven starts") << 0.06 << 7;
        QTest::newRow("seven ends") << 0.0699999999 << 7;
        QTest::newRow("eight") << 0.07 << 8;
        QTest::newRow("highest") << 0.9999999999 << 100;
    }
    void numberOfADraw()
    {
        QFETCH(double, draw);
        QFETCH(int, number);
        QCOMPARE(HomePageNumber(draw), number);
    }

    void oneDrawSeededFromTheTimeOfDay()
    {
        ScriptedClock clock;
        ScriptedRandom random;
        RecordingShell shell;
        clock.seconds = 3600.125;
        // Two draws are queued but only one may be taken; 0.065 gives number 7, which opens the
        // page.
        random.draws = {0.065, 0.065};
        MaybeOpenHomePage(clock, random, shell, QStringLiteral("https://home.example/"));
        QCOMPARE(random.seeds, QList<double>({3600.125}));
        QCOMPARE(random.drawCount, 1);
        QCOMPARE(shell.addresses, QStringList({QStringLiteral("https://home.example/")}));
    }

    void otherNumbersOpenNothing()
    {
        ScriptedClock clock;
        ScriptedRandom random;
        RecordingShell shell;
        random.draws = {0.5};
        MaybeOpenHomePage(clock, random, shell, QStringLiteral("https://home.example/"));
        QVERIFY(shell.addresses.isEmpty());
    }

    void browserThatFailsIsOnlyNoted()
    {
        ScriptedClock clock;
        ScriptedRandom random;
        RecordingShell shell;
        shell.succeeds = false;
        // 0.06 also gives 7, so the page is attempted; the shell still records the address
        // although opening fails.
        random.draws = {0.06};
        QTest::ignoreMessage(QtWarningMsg,
                             "kelvarro: could not open the home page https://home.example/");
        MaybeOpenHomePage(clock, random, shell, QStringLiteral("https://home.example/"));
        QCOMPARE(shell.addresses.size(), 1);
    }

    // With the real generator: about one start in a hundred, never twice.
    void realGeneratorOpensAboutOnceInAHundred()
    {
        ScriptedClock clock;
        SystemRandomDraw random;
        RecordingShell shell;
        // With 20000 starts about 200 opens are expected; the check below accepts 140 to 260, that
        // is 200 × 0.7 to 200 × 1.3.
        constexpr int starts = 20000;
        for (int start = 0; start < starts; ++start) {
            clock.seconds = start * 4.321; // a different time of day each start
            const qsizetype before = shell.addresses.size();
            MaybeOpenHomePage(clock, random, shell, QStringLiteral("https://home.example/"));
            // No single start may open the page more than once.
            QVERIFY(shell.addresses.size() - before <= 1);
        }
        QVERIFY2(shell.addresses.size() > starts / 100 * 0.7 &&
                     shell.addresses.size() < starts / 100 * 1.3,
                 qPrintable(QString::number(shell.addresses.size())));
    }
};

QTEST_MAIN(HomePageTest)
#include "HomePageTest.moc"
