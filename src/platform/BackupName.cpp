#include "platform/BackupName.h"

#include <limits>

qulonglong BackupNumber(QStringView name, QStringView entry)
{
    if (entry.size() < name.size() + 4 || !entry.startsWith(name) ||
        entry.mid(name.size(), 2) != u".~" || !entry.endsWith(u'~'))
        return 0;
    const QStringView digits = entry.mid(name.size() + 2).chopped(1);
    if (digits.front() < u'1' || digits.front() > u'9')
        return 0;
    qulonglong number = 0;
    for (const QChar digit : digits) {
        if (digit < u'0' || digit > u'9' ||
            number >= (std::numeric_limits<qulonglong>::max() - 9) / 10)
            return 0;
        number = number * 10 + (digit.unicode() - u'0');
    }
    return number;
}

QString BackupName(const QString &name, const BackupNaming &naming, qulonglong highest)
{
    if (naming.control == BackupNaming::Control::Numbered ||
        (naming.control == BackupNaming::Control::Existing && highest > 0))
        return QStringLiteral("%1.~%2~").arg(name).arg(highest + 1);
    return name + naming.suffix;
}
