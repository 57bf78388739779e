/*
 * Checks WaitSeconds against two clocks. A ScriptedClock that steps at each reading shows that the
 * wait ends at the first reading at or past its span, that events posted meanwhile still run, and
 * that the time of day is never read. A real clock, with processor time from getrusage, shows that
 * half a second of waiting leaves the processor mostly idle.
 */
#include "ui/splash/WaitSeconds.h"
#include "SplashTestSeams.h"

#include <QElapsedTimer>
#include <QTest>
#include <sys/resource.h>

namespace {

class RealClock : public Clock {
public:
    RealClock() { m_timer.start(); }
    // Returns a fixed 0, since the scripted rows already show that the wait never reads the time
    // of day.
    double secondsSinceMidnight() override { return 0; }
    qint64 monotonicMilliseconds() override { return m_timer.elapsed(); }

private:
    QElapsedTimer m_timer;
};

qint64 processorMilliseconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Converts a timeval to milliseconds, dropping the leftover microseconds.
    const auto ms = [](const timeval &t) { return qint64(t.tv_sec) * 1000 + t.tv_usec / 1000; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

} // namespace

class WaitSecondsTest : public QObject {
    Q_OBJECT

private slots:
    void endsWhenItsTimeHasPassed_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<qint64>("step");
        QTest::addColumn<double>("midnightOffset");
        QTest::addColumn<qint64>("lastReading");
        QTest::newRow("4 seconds") << 4.0 << qint64(250) << 0.0 << qint64(4000);
        QTest::newRow("0.4 seconds") << 0.4 << qint64(100) << 0.0 << qint64(400);
        // Readings come at 0, 1500, 3000 and 4500, so 4500 is the first that is not short of 4000.
        QTest::newRow("clock jumps past the end") << 4.0 << qint64(1500) << 0.0 << qint64(4500);
        // Starts 1.5 s before midnight, where the time of day would wrap during the wait.
        QTest::newRow("across midnight") << 4.0 << qint64(250) << 86398.5 << qint64(4000);
    }
    void endsWhenItsTimeHasPassed()
    {
        QFETCH(double, seconds);
        QFETCH(qint64, step);
        QFETCH(double, midnightOffset);
        QFETCH(qint64, lastReading);
        ScriptedClock clock(step, midnightOffset);
        QList<qint64> ranAt;
        clock.at(lastReading / 2, [&] { ranAt << clock.now(); }); // events go on meanwhile
        WaitSeconds(clock, seconds);
        // After each reading the clock moves on by one step, so the last reading is now() minus
        // step.
        QCOMPARE(clock.now() - step, lastReading);
        QCOMPARE(ranAt.size(), 1);
        QVERIFY(ranAt[0] < lastReading + step);
        QVERIFY(!clock.askedTimeOfDay); // the monotonic clock alone decides
    }

    // The wait sleeps between events: it must not keep a processor busy.
    void sleepsRatherThanSpins()
    {
        RealClock clock;
        const qint64 busyBefore = processorMilliseconds();
        QElapsedTimer wall;
        wall.start();
        WaitSeconds(clock, 0.5);
        const qint64 took = wall.elapsed(), busy = processorMilliseconds() - busyBefore;
        // The tight 150 ms bound on processor time is what tells sleeping from spinning.
        QVERIFY(took >= 500);
        QVERIFY2(busy < 150, qPrintable(QStringLiteral("%1 ms busy in %2 ms").arg(busy).arg(took)));
    }
};

QTEST_MAIN(WaitSecondsTest)
#include "WaitSecondsTest.moc"
