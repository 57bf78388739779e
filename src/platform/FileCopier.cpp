#include "platform/FileCopier.h"

#include "engine/Failure.h"

// The same on every platform: one copy, started, named and flushed.
void FileCopier::copyTo(const QString &target)
{
    start(target);
    const QList<Outcome> outcomes = commit();
    if (!outcomes.value(0).failure.isEmpty())
        throw Failure(outcomes[0].failure);
    finish();
}
