#pragma once

#include <QString>

// Why text cannot name a file on any system: empty, holding a NUL (where
// the system stops reading) or U+FFFD (a character already lost when the
// list was read). Empty when it can; each platform adds its own rules.
QString NameTextProblem(const QString &name);
