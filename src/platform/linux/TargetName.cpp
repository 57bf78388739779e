#include "platform/linux/TargetName.h"

#include "platform/NameText.h"

#include <QFile>

QString TargetNameProblem(const QString &name)
{
    if (const QString problem = NameTextProblem(name); !problem.isEmpty())
        return problem;
    if (QFile::decodeName(QFile::encodeName(name)) != name)
        return QStringLiteral("the name contains text that cannot be part of a file name");
    return {};
}
