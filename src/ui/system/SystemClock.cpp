/*
 * Gives the local time of day as seconds with a millisecond fraction.
 */
#include "ui/system/SystemClock.h"

#include <QTime>

double SystemClock::secondsSinceMidnight()
{
    return QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
}
