/*
 * Checks a copy target's name against the shared text rules, then against the system's byte
 * encoding.
 */
#include "platform/linux/TargetName.h"

#include "platform/NameText.h"
#include "platform/NarrowNames.h"
#include "platform/linux/PathBytes.h"

#include <QFile>

QString TargetNameProblem(const QString &name)
{
    if (const QString problem = NameTextProblem(name); !problem.isEmpty())
        return problem;
    // The name must come back exactly the same after the trip to bytes and back.
    if (NarrowNameText(PathBytes(name)) != name)
        return QStringLiteral("the name contains text that cannot be part of a file name");
    return {};
}
