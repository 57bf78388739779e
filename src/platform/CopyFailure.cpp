#include "platform/CopyFailure.h"

#include "base/Failure.h"

QString CopyFailureText(const QString &target, const QString &reason)
{
    // A NUL would cut the message short wherever it is shown.
    QString shown = target;
    shown.replace(QChar(0), QLatin1String("\\0"));
    return QStringLiteral("Cannot copy to \"%1\": %2").arg(shown, reason);
}

void FailCopy(const QString &target, const QString &reason)
{
    throw Failure(CopyFailureText(target, reason));
}
