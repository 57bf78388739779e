/*
 * Sorting and the match test both reuse the listing search and its name order.
 */
#include "platform/OrdinaryFiles.h"

#include <algorithm>

void SortOrdinaryNames(QStringList &names)
{
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        // Names equal apart from case, such as "a" and "A", fall back to case-sensitive order.
        return folded != 0 ? folded < 0 : a < b;
    });
}

bool OrdinaryFileFound(const QString &pattern)
{
    return !FindOrdinaryFiles(pattern).isEmpty();
}
