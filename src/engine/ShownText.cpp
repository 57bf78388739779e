#include "engine/ShownText.h"

#include "platform/NarrowNames.h"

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
    // Descriptions show a NUL as \0, so that it cannot cut the text short,
    // and a byte of a name that is not UTF-8 as \xHH, as no font shows it.
    QString written = target;
    written.replace(QChar(0), QLatin1String("\\0"));
    QString shown = description;
    for (qsizetype i = 0; i < written.size(); ++i) {
        if (!IsKeptByte(written[i].unicode()))
            continue;
        const QString escape =
            QStringLiteral("\\x%1").arg(KeptByte(written[i].unicode()), 2, 16, QLatin1Char('0'));
        shown.replace(written[i], escape);
        written.replace(i, 1, escape);
        i += escape.size() - 1;
    }
    if (written.size() <= ShownNameLength)
        return shown;
    return shown.replace(written, ShownName(written));
}
