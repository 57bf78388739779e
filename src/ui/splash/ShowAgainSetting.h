#pragma once

#include <QString>

class SettingsStore;

// The stored "Hide this at next startup" choice: "0" (or absent) shows the
// splash, "1" hides it.
inline constexpr char ShowAgainAppName[] = "Quintrel";
inline constexpr char ShowAgainSection[] = "Kelvarro";
inline constexpr char ShowAgainKey[] = "ShowAgain";

// True when the stored value, read as a number, is 0. A value that is not a
// number counts as 0, with one warning line on standard error.
bool SplashWanted(SettingsStore &settings);

// Stores the box's state at once: "1" ticked, "0" not.
void SaveShowAgain(SettingsStore &settings, bool ticked);
