#pragma once

#include <QtGlobal>

// Time, as the start-up pieces need it. Tests give a scripted clock.
class Clock {
public:
    virtual ~Clock() = default;
    // Time of day in seconds since midnight, with fraction (seeds the draw).
    virtual double secondsSinceMidnight() = 0;
    // Milliseconds from an arbitrary start that never goes backwards
    // (timed waits, so they end also across midnight).
    virtual qint64 monotonicMilliseconds() = 0;
};
