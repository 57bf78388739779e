/*
 * Returns only the first broken rule, checked in this order, so a name holding both a NUL and
 * U+FFFD reports the NUL.
 */
#include "platform/NameText.h"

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
