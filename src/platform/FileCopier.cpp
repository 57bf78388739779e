#include "platform/FileCopier.h"

#include "base/Failure.h"
#include "platform/NameText.h"

// The same on every platform: one copy, started, named and flushed.
void FileCopier::copyTo(const QString &target)
{
    start(target);
    const QList<Outcome> outcomes = commit();
    if (!outcomes.value(0).failure.isEmpty())
        throw Failure(outcomes[0].failure);
    finish();
}

QString NameTextProblem(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("the name is empty");
    if (name.contains(QChar(0)))
        return QStringLiteral("the name contains a NUL character");
    if (name.contains(QChar(QChar::ReplacementCharacter)))
        return QStringLiteral("the name contains a character that could not be read (U+FFFD)");
    return {};
}
