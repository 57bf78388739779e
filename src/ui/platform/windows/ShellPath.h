#pragma once

#include <QString>

// A folder as the shell is asked to open it: Windows' separators, ending in
// a backslash, in double quotes (a path with spaces stays one item).
QString ShellFolderPath(const QString &folder);
