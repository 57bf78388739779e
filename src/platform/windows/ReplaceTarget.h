#pragma once

#include "platform/windows/Scratch.h"
#include "platform/windows/SharingRetry.h"

#include <QString>

// How a target is replaced: Windows' ReplaceFileW, without a backup.
using ReplaceCall = BOOL (*)(const wchar_t *target, const wchar_t *replacement);
BOOL SystemReplace(const wchar_t *target, const wchar_t *replacement);

// Replaces the file at `target` (long form, in the scratch's folder) by the
// scratch, which takes the target's attributes (`attributes`, as found), ACL
// and streams, and stays hidden until then. Gives the failure's text, empty
// on success.
//
// A failed replace may leave nothing under the target's name (Windows says so
// of ERROR_UNABLE_TO_MOVE_REPLACEMENT and ERROR_UNABLE_TO_MOVE_REPLACEMENT_2):
// the scratch, by then the only copy of any content, is moved to the name,
// or kept and named in the failure. It is deleted only while the target is
// still there. A target another program holds a moment is tried again
// while `pause` allows.
QString ReplaceTarget(Scratch &scratch, const std::wstring &target, DWORD attributes,
                      ReplaceCall replace = SystemReplace, RetryPause pause = PauseBeforeRetry);
