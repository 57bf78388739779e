#pragma once

#include <QString>

// Why `name` cannot be a copy's target as written; empty when it can. The
// long path form takes names literally, so what Windows would otherwise
// change or treat specially (a device name, a trailing dot or space, a
// stream after a colon) is refused rather than written oddly.
QString TargetNameProblem(const QString &name);
