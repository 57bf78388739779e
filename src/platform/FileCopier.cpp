/*
 * copyTo starts one copy and commits it; scratch names are the prefix plus six random characters.
 */
#include "platform/FileCopier.h"

#include "base/Failure.h"

#include <QRandomGenerator>

// The same on every platform: one copy, started, named and flushed.
void FileCopier::copyTo(const QString &target)
{
    start(target);
    const QList<Outcome> outcomes = commit();
    // No outcome counts as a copy made.
    if (!outcomes.value(0).failure.isEmpty())
        throw Failure(outcomes[0].failure);
}

QString FileCopier::scratchPrefix()
{
    return QStringLiteral(".kelvarro-scratch-");
}

QString FileCopier::randomScratchName()
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString name = scratchPrefix();
    for (int i = 0; i < 6; ++i)
        name += QLatin1Char(letters[QRandomGenerator::system()->bounded(int(sizeof letters - 1))]);
    return name;
}
