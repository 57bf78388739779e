/*
 * Turns Windows-style filter text into Qt name filters. Parts are read in pairs, description then
 * patterns, and each pattern is rewritten so that letters match in either case and "[" is literal.
 */
#include "ui/main/DialogFilter.h"

QString DialogPattern(const QString &windowsPattern)
{
    const QString pattern = windowsPattern.trimmed();
    if (pattern == QStringLiteral("*.*"))
        return QStringLiteral("*");
    QString result;
    for (const QChar c : pattern) {
        const QChar lower = c.toLower();
        const QChar upper = c.toUpper();
        // "[" becomes "[[]", a class holding only itself. A letter becomes a class of both its
        // cases, so "a.TXT" becomes "[aA].[tT][xX][tT]".
        if (c == u'[')
            result += QStringLiteral("[[]");
        else if (lower != upper)
            result += QLatin1Char('[') + lower + upper + QLatin1Char(']');
        else
            result += c;
    }
    return result;
}

QStringList DialogNameFilters(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList nameFilters;
    // Stepping by two reads "Text|*.txt|All|*.*" as two pairs; a final odd part has no pattern and
    // is skipped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString &pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString converted = DialogPattern(pattern);
            if (!converted.isEmpty() && !patterns.contains(converted))
                patterns.append(converted);
        }
        // A pair whose patterns are all blank or duplicates gives no filter at all.
        if (patterns.isEmpty())
            continue;
        nameFilters.append(parts[i].trimmed() + QStringLiteral(" (") +
                           patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
    }
    return nameFilters;
}
