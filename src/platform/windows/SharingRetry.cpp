/*
 * Repeats an attempt while it fails with a sharing or lock violation, with a pause before each
 * retry that grows until about two seconds are used up.
 */
#include "platform/windows/SharingRetry.h"

#include <algorithm>

bool PauseBeforeRetry(int retry)
{
    constexpr DWORD first = 10, longest = 500, allowed = 2000;
    DWORD waited = 0, pause = first;
    // Sums the pauses of earlier retries. Retry 5 has waited 10+20+40+80 = 150 ms and now pauses
    // 160; retry 10 has waited 2130 ms and gives up.
    for (int earlier = 1; earlier < retry; ++earlier) {
        waited += pause;
        pause = std::min(pause * 2, longest);
    }
    if (waited >= allowed)
        return false;
    ::Sleep(pause);
    return true;
}

DWORD RetryWhileShared(const std::function<DWORD()> &attempt, RetryPause pause)
{
    DWORD error = attempt();
    for (int retry = 1;
         (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) && pause(retry);
         ++retry)
        error = attempt();
    return error;
}
