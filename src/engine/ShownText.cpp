#include "engine/ShownText.h"

QString ShownName(const QString &name, bool cut)
{
    if (name.size() <= ShownNameLength)
        return cut ? name + QChar(0x2026) : name;
    qsizetype keep = ShownNameLength;
    if (name[keep - 1].isHighSurrogate())
        --keep; // never half a character
    return name.left(keep) + QChar(0x2026);
}

QString ShownDescription(const QString &description, const QString &target)
{
    // Descriptions show a NUL as \0, so that it cannot cut the text short.
    QString written = target;
    written.replace(QChar(0), QLatin1String("\\0"));
    if (written.size() <= ShownNameLength)
        return description;
    QString shown = description;
    return shown.replace(written, ShownName(written));
}
