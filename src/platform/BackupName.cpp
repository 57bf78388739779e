/*
 * Names backups in cp's manner: parses "NAME.~N~" entries and builds the next backup's name.
 */
#include "platform/BackupName.h"

#include <limits>

QStringView NumberedBackupOf(QStringView entry, qulonglong &number)
{
    if (!entry.endsWith(u'~'))
        return {};
    // For "a.txt.~12~", mark finds ".~", digits are "12", number 12 and "a.txt" returned; mark 0
    // or -1 means no NAME.
    const qsizetype mark = entry.chopped(1).lastIndexOf(u".~");
    const QStringView digits = entry.mid(mark + 2).chopped(1);
    if (mark <= 0 || digits.isEmpty() || digits.front() < u'1' || digits.front() > u'9')
        return {};
    number = 0;
    for (const QChar digit : digits) {
        // Stops before number * 10 + 9 could wrap.
        if (digit < u'0' || digit > u'9' ||
            number >= (std::numeric_limits<qulonglong>::max() - 9) / 10)
            return {};
        number = number * 10 + (digit.unicode() - u'0');
    }
    return entry.left(mark);
}

QString BackupName(const QString &name, const BackupNaming &naming, qulonglong highest)
{
    // With highest 3 this gives "name.~4~".
    if (naming.control == BackupNaming::Control::Numbered ||
        (naming.control == BackupNaming::Control::Existing && highest > 0))
        return QStringLiteral("%1.~%2~").arg(name).arg(highest + 1);
    return name + naming.suffix;
}
