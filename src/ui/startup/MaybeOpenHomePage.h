#pragma once

#include <QString>

class Clock;
class Desktop;
class RandomDraw;

// One draw per start from a generator seeded from the time of day: a 7 out
// of 1..100 opens the home page in the browser, without waiting for it.
// A home page that cannot be opened is only noted on standard error.
void MaybeOpenHomePage(Clock &clock, RandomDraw &random, Desktop &desktop, const QString &homePage);

// The number 1..100 that a draw in [0, 1) stands for.
int HomePageNumber(double draw);
