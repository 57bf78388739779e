/*
 * Seeds the random source from the seconds since midnight and draws one number. The home page
 * opens only when that number is the winning 7.
 */
#include "ui/shell/MaybeOpenHomePage.h"

#include "shell/Clock.h"
#include "shell/DesktopShell.h"
#include "shell/RandomDraw.h"

#include <QtDebug>
#include <cmath>

namespace {
constexpr int kRange = 100;
constexpr int kWinningNumber = 7;
} // namespace

int HomePageNumber(double draw)
{
    // Scales a draw to a whole number from 1 upward; e.g. 0.065 gives floor(6.5) + 1 = 7.
    return int(std::floor(draw * kRange)) + 1;
}

void MaybeOpenHomePage(Clock &clock, RandomDraw &random, DesktopShell &shell,
                       const QString &homePage)
{
    random.seed(clock.secondsSinceMidnight());
    if (HomePageNumber(random.next()) != kWinningNumber)
        return;
    // Start-up goes on whatever the browser does.
    if (!shell.openAddress(homePage))
        qWarning().noquote() << "kelvarro: could not open the home page" << homePage;
}
