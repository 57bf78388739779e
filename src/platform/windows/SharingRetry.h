#pragma once

#include <functional>
#include <windows.h>

// Waits before retry number `retry` (1, 2, ...); false once the time allowed
// for retries is over.
using RetryPause = bool (*)(int retry);
// 10 ms, doubling to half a second: about two seconds in all.
bool PauseBeforeRetry(int retry);

// Calls `attempt` (0 on success, else a Windows error) again while another
// program holds the file for a moment, as an antivirus scanning a file just
// written does: while it fails with a sharing or lock violation, for as long
// as `pause` allows. Gives the last attempt's answer.
DWORD RetryWhileShared(const std::function<DWORD()> &attempt, RetryPause pause = PauseBeforeRetry);
