#pragma once

#include <QString>

// The system's words for an errno value.
QString SystemReason(int error);

// "Cannot copy to "target": reason".
QString CopyFailureText(const QString &target, const QString &reason);

// Throws the Failure of a copy to `target`, naming it and saying why.
[[noreturn]] void FailCopy(const QString &target, const QString &reason);
