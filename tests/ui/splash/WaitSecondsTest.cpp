#include "ui/splash/WaitSeconds.h"
#include "SplashTestSeams.h"

#include <QElapsedTimer>
#include <QTest>
#include <sys/resource.h>

namespace {

// The machine's monotonic time, for the one test that measures real cost.
class RealClock : public Clock {
public:
    RealClock() { m_timer.start(); }
    double secondsSinceMidnight() override { return 0; }
    qint64 monotonicMilliseconds() override { return m_timer.elapsed(); }

private:
    QElapsedTimer m_timer;
};

// Processor time this process has used, in milliseconds.
qint64 processorMilliseconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval &t) { return qint64(t.tv_sec) * 1000 + t.tv_usec / 1000; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Records whether the wait ever asked for the time of day.
class MidnightClock : public ScriptedClock {
public:
    using ScriptedClock::ScriptedClock;
    bool askedTimeOfDay = false;
    double secondsSinceMidnight() override
    {
        askedTimeOfDay = true;
        return ScriptedClock::secondsSinceMidnight();
    }
};

} // namespace

class WaitSecondsTest : public QObject {
    Q_OBJECT

private slots:
    void endsWhenItsTimeHasPassed_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<qint64>("step");
        QTest::addColumn<qint64>("lastReading");
        QTest::newRow("4 seconds") << 4.0 << qint64(250) << qint64(4000);
        QTest::newRow("0.4 seconds") << 0.4 << qint64(100) << qint64(400);
        QTest::newRow("clock jumps past the end") << 4.0 << qint64(1500) << qint64(4500);
        QTest::newRow("no time: one look at the clock") << 0.0 << qint64(100) << qint64(100);
    }
    void endsWhenItsTimeHasPassed()
    {
        QFETCH(double, seconds);
        QFETCH(qint64, step);
        QFETCH(qint64, lastReading);
        ScriptedClock clock(step);
        WaitSeconds(clock, seconds);
        QCOMPARE(clock.now() - step, lastReading);
    }

    void processesEventsMeanwhile()
    {
        ScriptedClock clock(250);
        QList<qint64> ranAt;
        clock.at(1000, [&] { ranAt << clock.now(); });
        clock.at(3000, [&] { ranAt << clock.now(); });
        WaitSeconds(clock, 4);
        QCOMPARE(ranAt.size(), 2);
        QVERIFY(ranAt[0] > 1000 && ranAt[0] < 3000);
        QVERIFY(ranAt[1] > 3000 && ranAt[1] <= 4250);
    }

    // A wait that starts just before midnight still ends after its 4 seconds.
    void endsOnTimeAcrossMidnight()
    {
        MidnightClock clock(250, 86398.5);
        WaitSeconds(clock, 4);
        QCOMPARE(clock.now() - 250, qint64(4000));
        QVERIFY(!clock.askedTimeOfDay);
    }

    // The splash's wait sleeps between events: it must not keep a processor
    // busy for its whole time.
    void sleepsRatherThanSpins()
    {
        RealClock clock;
        const qint64 cpuBefore = processorMilliseconds();
        QElapsedTimer wall;
        wall.start();
        WaitSeconds(clock, 0.5);
        const qint64 took = wall.elapsed();
        const qint64 busy = processorMilliseconds() - cpuBefore;
        QVERIFY2(took >= 500, qPrintable(QString::number(took)));
        QVERIFY2(busy < 150, qPrintable(QStringLiteral("%1 ms busy in %2 ms").arg(busy).arg(took)));
    }
};

QTEST_MAIN(WaitSecondsTest)
#include "WaitSecondsTest.moc"
