/*
 * The machine's clocks: time of day from local time, and monotonic milliseconds.
 */
#pragma once

#include "ui/system/Clock.h"

#include <QElapsedTimer>

// The machine's clocks.
class SystemClock : public Clock {
public:
    // Started here, so monotonic readings count from construction.
    SystemClock() { m_sinceStart.start(); }
    double secondsSinceMidnight() override;
    qint64 monotonicMilliseconds() override { return m_sinceStart.elapsed(); }

private:
    QElapsedTimer m_sinceStart;
};
