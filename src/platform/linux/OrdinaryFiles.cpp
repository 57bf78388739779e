/*
 * Lists the regular, non-hidden files a path names, where its last name may hold '*' and '?'
 * wildcards, sorted by SortOrdinaryNames. A pattern that is empty, holds a NUL, ends in '/' or
 * does not survive encoding gives nothing; a name without wildcards is checked alone, without
 * listing its folder.
 */
#include "platform/OrdinaryFiles.h"

#include <QDir>
#include <QFile>
#include <sys/stat.h>

namespace {

bool hasWildcard(const QString &name)
{
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

// '*' any run of characters, '?' one character, everything else literal.
bool wildcardMatch(QStringView pattern, QStringView name)
{
    // `star` keeps the last '*' seen and `resume` where its run began; on a mismatch the star
    // takes one more character, so "a*c" against "abc" fails at 'b', retries with n=2 and ends
    // with p=3, a match.
    qsizetype p = 0, n = 0, star = -1, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            star = p++;
            resume = n;
        } else if (star >= 0) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    // Stars left at the pattern's end match the empty rest.
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

bool isOrdinary(const QString &folder, const QString &name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        return false; // hidden here means a leading dot
    const QByteArray encoded = QFile::encodeName(folder + name);
    struct stat st;
    // stat follows links, so a link to a regular file counts.
    return ::stat(encoded.constData(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

QStringList FindOrdinaryFiles(const QString &pattern)
{
    if (pattern.isEmpty() || pattern.contains(QChar(0)) || pattern.endsWith(QLatin1Char('/')))
        return {};
    const qsizetype slash = pattern.lastIndexOf(QLatin1Char('/'));
    // The folder keeps its '/' (empty when there is none), so folder + name is a path as it
    // stands.
    const QString folder = pattern.left(slash + 1);
    QString namePattern = pattern.mid(slash + 1);
    if (QFile::decodeName(QFile::encodeName(pattern)) != pattern)
        return {}; // not representable as a path here

    if (!hasWildcard(namePattern))
        return isOrdinary(folder, namePattern) ? QStringList{namePattern} : QStringList{};

    // "*.*" has always meant every file, also names without a dot.
    if (namePattern == QLatin1String("*.*"))
        namePattern = QStringLiteral("*");
    QStringList names;
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    // Hidden entries are listed too, and isOrdinary then drops those with a leading dot.
    const QStringList entries =
        dir.entryList(QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        if (wildcardMatch(namePattern, entry) && isOrdinary(folder, entry))
            names.append(entry);
    }
    SortOrdinaryNames(names);
    return names;
}
