#pragma once

class Clock;

// Processes window events for `seconds`, so the splash's box can be ticked
// meanwhile. Sleeps between events instead of spinning, and measures the
// time on the monotonic clock, so a wait across midnight ends on time too.
// Ends early only when the application is quitting.
void WaitSeconds(Clock &clock, double seconds);
