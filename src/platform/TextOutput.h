#pragma once

#include <QString>
#include <cstdio>

// Writes `text` to `stream` so that its reader gets these characters: on
// Linux in the system's encoding; on Windows as characters to a console, to
// a pipe in the console's output code page where the program has a console
// (as cmd and PowerShell read a pipe), else as UTF-8, where the ANSI code
// page would lose or change whatever it lacks. False when it could not be
// written.
bool WriteText(std::FILE *stream, const QString &text);
