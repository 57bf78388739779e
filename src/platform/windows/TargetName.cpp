#include "platform/windows/TargetName.h"
#include "platform/NameText.h"

#include "platform/windows/WinFiles.h"

#include <QList>

namespace {

bool isDeviceName(QStringView name)
{
    // Windows takes "CON", "nul.txt" or "COM1 " as the device itself,
    // wherever the folder: the part before the first dot counts.
    QStringView stem = name.left(name.indexOf(u'.')).trimmed();
    static const char *const devices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (const char *device : devices) {
        if (stem.compare(QLatin1String(device), Qt::CaseInsensitive) == 0)
            return true;
    }
    // COM1 to COM9 and LPT1 to LPT9, and with a superscript 1, 2 or 3
    // ("COM\u00b9"): Windows takes those for ports too.
    const auto portNumber = [](QChar c) {
        return (c >= u'1' && c <= u'9') || c == u'\u00b9' || c == u'\u00b2' || c == u'\u00b3';
    };
    return stem.size() == 4 &&
           (stem.startsWith(u"COM", Qt::CaseInsensitive) ||
            stem.startsWith(u"LPT", Qt::CaseInsensitive)) &&
           portNumber(stem[3]);
}

bool isSeparator(QChar c)
{
    return c == u'\\' || c == u'/';
}

// Where the drive ends in `name`: after "Z:" (the drive's current folder or
// its root) and after "\\.\Z:" or "\\?\Z:"; 0 when it names none. That
// colon is the drive's, not a stream's.
qsizetype driveEnd(QStringView name)
{
    const auto driveAt = [name](qsizetype at) {
        return name.size() > at + 1 && name[at + 1] == u':' && name[at].isLetter() &&
               name[at].unicode() < 128;
    };
    if (driveAt(0))
        return 2;
    const bool devicePrefix = name.size() > 4 && isSeparator(name[0]) && isSeparator(name[1]) &&
                              (name[2] == u'.' || name[2] == u'?') && isSeparator(name[3]);
    return devicePrefix && driveAt(4) ? 6 : 0;
}

} // namespace

QString TargetNameProblem(const QString &name)
{
    if (const QString problem = NameTextProblem(name); !problem.isEmpty())
        return problem;
    if (name.size() >= 32767)
        return SystemReason(ERROR_FILENAME_EXCED_RANGE);
    // No file system Windows writes to takes a name part longer than 255
    // characters; refused here, the dry run says what the copy would.
    for (const QStringView part : QStringView(name).split(u'\\'))
        for (const QStringView piece : part.split(u'/'))
            if (piece.size() > 255)
                return SystemReason(ERROR_FILENAME_EXCED_RANGE);
    const qsizetype separator = std::max(name.lastIndexOf(u'\\'), name.lastIndexOf(u'/'));
    const qsizetype drive = driveEnd(name);
    const qsizetype lastStart = std::max(separator + 1, drive);
    const QStringView last = QStringView(name).mid(lastStart);
    if (last.isEmpty() || last == u"." || last == u"..")
        return QStringLiteral("it is a folder");
    if (last.endsWith(u'.') || last.endsWith(u' '))
        return QStringLiteral("Windows does not keep a dot or space at the end of a file name");
    if (isDeviceName(last))
        return QStringLiteral("\"%1\" is a device name in Windows, not a file name")
            .arg(last.toString());
    // "file:stream" would write a hidden stream of "file", not a file; a
    // colon in a folder's part only the literal "\\?\" form takes as such.
    const qsizetype colon = name.lastIndexOf(u':');
    if (colon >= lastStart || (colon >= drive && !name.startsWith(u"\\\\?\\")))
        return QStringLiteral("the name contains a colon");
    return {};
}
