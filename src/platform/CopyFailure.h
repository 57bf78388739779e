#pragma once

#include "platform/SystemReason.h"

#include <QString>

// "Cannot copy to "target": reason".
QString CopyFailureText(const QString &target, const QString &reason);

// Throws the Failure of a copy to `target`, naming it and saying why.
[[noreturn]] void FailCopy(const QString &target, const QString &reason);
