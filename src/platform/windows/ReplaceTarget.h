#pragma once

#include "platform/windows/Scratch.h"
#include "platform/windows/SharingRetry.h"

#include <QString>

// How a target is replaced: Windows' ReplaceFileW, the target moved to
// `backup` on the way.
using ReplaceCall = BOOL (*)(const wchar_t *target, const wchar_t *replacement,
                             const wchar_t *backup);
BOOL SystemReplace(const wchar_t *target, const wchar_t *replacement, const wchar_t *backup);

// Replaces the file at `target` (long form, in the scratch's folder) by the
// scratch, which takes the target's attributes (`attributes`, as found), ACL
// and streams, and stays hidden until then. Gives the failure's text, empty
// on success.
//
// While another program holds the target so that it cannot be moved, the
// scratch stays open and marked for deletion, tried again while `pause`
// allows: a crash or a kill meanwhile leaves nothing. The target is moved
// to a backup beside it (".kelvarro-old-...") before the scratch takes its
// name, and the backup deleted after: a crash between the two leaves the old
// content there, never only in a file about to be deleted.
//
// A failed replace may leave nothing under the target's name (Windows says so
// of ERROR_UNABLE_TO_MOVE_REPLACEMENT_2, the target then being the backup):
// the scratch, by then the only copy of the new content, is moved to the
// name, or the backup moved back, or both kept and named in the failure.
//
// With `keepAs` (long form, beside the target) the backup is that name and
// stays: the old file itself, moved there before the scratch takes the
// target's name. An older file of that name is set aside meanwhile, and
// deleted once the target is replaced (put back if it is not).
QString ReplaceTarget(Scratch &scratch, const std::wstring &target, DWORD attributes,
                      ReplaceCall replace = SystemReplace, RetryPause pause = PauseBeforeRetry,
                      const std::wstring &keepAs = {});
