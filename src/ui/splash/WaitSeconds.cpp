#include "ui/splash/WaitSeconds.h"

#include "ui/system/Clock.h"

#include <QEventLoop>
#include <QTimer>
#include <cmath>

namespace {
// The longest sleep between two readings of the clock. Short enough that a
// clock that is not the machine's (a test's) is read often, long enough to
// cost nothing.
constexpr qint64 MaximumSleepMilliseconds = 50;
} // namespace

void WaitSeconds(Clock &clock, double seconds)
{
    const qint64 start = clock.monotonicMilliseconds();
    const qint64 duration = std::llround(seconds * 1000.0);
    QEventLoop loop;
    QTimer wake;
    wake.setSingleShot(true);
    QObject::connect(&wake, &QTimer::timeout, &loop, &QEventLoop::quit);
    for (qint64 elapsed = 0; (elapsed = clock.monotonicMilliseconds() - start) < duration;) {
        wake.start(int(qBound<qint64>(1, duration - elapsed, MaximumSleepMilliseconds)));
        if (loop.exec() != 0)
            break; // the application is quitting: no point in waiting on
    }
}
