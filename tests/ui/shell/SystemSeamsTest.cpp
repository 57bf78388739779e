// The real clock and random draw.
#include "ui/shell/SystemClock.h"
#include "ui/shell/SystemRandomDraw.h"

#include <QtTest>

class SystemSeamsTest : public QObject {
    Q_OBJECT

private slots:
    void timeOfDayIsWithinADay()
    {
        SystemClock clock;
        const double seconds = clock.secondsSinceMidnight();
        // 86400 is 24 x 60 x 60 seconds; a full day itself is outside the range.
        QVERIFY(seconds >= 0 && seconds < 86400);
    }

    void monotonicClockNeverGoesBack()
    {
        SystemClock clock;
        qint64 last = clock.monotonicMilliseconds();
        QVERIFY(last >= 0);
        QElapsedTimer spent;
        spent.start();
        // Reads the clock repeatedly for about 20 ms of real time; each reading must be at least
        // the one before.
        while (spent.elapsed() < 20) {
            const qint64 now = clock.monotonicMilliseconds();
            QVERIFY(now >= last);
            last = now;
        }
        // The final reading is compared with 15 directly, not as a difference from the first
        // reading.
        QVERIFY(last >= 15);
    }

    void sameSeedSameDraws()
    {
        SystemRandomDraw first, second;
        // Equal seeds, fraction included, must give ten equal draws in step.
        first.seed(45296.75);
        second.seed(45296.75);
        for (int i = 0; i < 10; ++i)
            QCOMPARE(first.next(), second.next());
    }

    void fractionOfTheSeedCounts()
    {
        SystemRandomDraw first, second;
        first.seed(45296.75);
        // The seeds differ only in the fraction (.75 against .5), so differing first draws show
        // the fraction reaches the generator.
        second.seed(45296.5);
        QVERIFY(first.next() != second.next());
    }

    void drawsAreUniformInZeroToOne()
    {
        SystemRandomDraw random;
        random.seed(1234.5);
        QList<int> buckets(10, 0);
        constexpr int draws = 100000;
        for (int i = 0; i < draws; ++i) {
            const double r = random.next();
            QVERIFY(r >= 0.0 && r < 1.0);
            // int(r * 10) maps [0, 1) onto buckets 0 to 9, e.g. r = 0.37 goes to bucket 3; the
            // range check above keeps the index below 10.
            ++buckets[int(r * 10)];
        }
        // Each bucket expects draws / 10 = 10000 draws and must hold strictly between 9500 and
        // 10500 (within 5%); a failure prints the count.
        for (int count : buckets)
            QVERIFY2(count > draws / 10 * 0.95 && count < draws / 10 * 1.05,
                     qPrintable(QString::number(count)));
    }
};

QTEST_MAIN(SystemSeamsTest)
#include "SystemSeamsTest.moc"
