/*
 * Decides, with one draw per start, whether to open the home page, and maps a draw to its number.
 */
#include "ui/startup/MaybeOpenHomePage.h"

#include "ui/system/Clock.h"
#include "ui/system/Desktop.h"
#include "ui/system/RandomDraw.h"

#include <QtDebug>
#include <cmath>

namespace {
constexpr int kRange = 100;
constexpr int kWinningNumber = 7;
} // namespace

int HomePageNumber(double draw)
{
    // Scales [0, 1) to 0..99 and adds one, so a draw of 0.0642 gives floor(6.42) + 1 = 7.
    return int(std::floor(draw * kRange)) + 1;
}

void MaybeOpenHomePage(Clock &clock, RandomDraw &random, Desktop &desktop, const QString &homePage)
{
    random.seed(clock.secondsSinceMidnight());
    if (HomePageNumber(random.next()) != kWinningNumber)
        return;
    // Start-up goes on whatever the browser does.
    if (!desktop.openAddress(homePage))
        qWarning().noquote() << "kelvarro: could not open the home page" << homePage;
}
