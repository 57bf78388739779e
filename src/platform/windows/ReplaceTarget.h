#pragma once

#include <QString>

#include <string>
#include <windows.h>

// How a target is replaced: Windows' ReplaceFileW, without a backup.
using ReplaceCall = BOOL (*)(const wchar_t *target, const wchar_t *replacement);
BOOL SystemReplace(const wchar_t *target, const wchar_t *replacement);

// Replaces the file at `target` by the file at `scratch` (both long form, in
// one folder), which takes the target's attributes (`attributes`, as found),
// ACL and streams. Gives the failure's text, empty on success.
//
// A failed replace may leave nothing under the target's name (Windows says so
// of ERROR_UNABLE_TO_MOVE_REPLACEMENT and ERROR_UNABLE_TO_MOVE_REPLACEMENT_2):
// the scratch, by then the only copy of any content, is moved to the name,
// or kept and named in the failure. It is deleted only while the target is
// still there.
QString ReplaceTarget(const std::wstring &target, const std::wstring &scratch, DWORD attributes,
                      ReplaceCall replace = SystemReplace);
