#pragma once

#include "platform/windows/WinFiles.h"

#include <QString>

#include <string>

// A copy's target as found: what its name leads to now, or that there is
// none.
struct TargetState {
    std::wstring path;   // long form; an existing target's real path
    std::wstring folder; // long form, with its final backslash
    bool exists = false;
    // An existing target's:
    DWORD attributes = 0;
    DWORD links = 0;
    ULONGLONG index = 0; // FileIndexOf
};

// What `target` leads to now, links followed. Throws Failure naming the
// target where its name cannot be a target or the system refuses the path.
TargetState FindTarget(const QString &target);

// Whether `state`'s existing file is still what its path leads to.
bool StillThere(const TargetState &state);
