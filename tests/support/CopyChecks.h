#pragma once

#include "base/Failure.h"
#include "platform/FileCopier.h"
#include "support/FileFixtures.h"

#include <QCryptographicHash>

// What a copy said and what it left behind, for the copiers' tests.
namespace copychecks {

// The description of the Failure `step` throws, or a null string when it
// throws none.
template <class Step> QString failureOf(Step step)
{
    try {
        step();
    } catch (const Failure &failure) {
        return failure.description();
    }
    return {};
}

inline QString failureOf(FileCopier &copier, const QString &target)
{
    return failureOf([&] { copier.copyTo(target); });
}

// True when `description` starts by naming `target` and then gives a reason
// containing `reason` (any reason when that is empty).
inline bool names(const QString &description, const QString &target, const QString &reason)
{
    const QString named = QStringLiteral("Cannot copy to \"%1\": ").arg(target);
    const bool ok = description.startsWith(named) && description.size() > named.size() &&
                    description.contains(reason);
    if (!ok)
        qWarning("unexpected description: %s", qPrintable(description));
    return ok;
}

inline QStringList scratchFiles(const QString &dir)
{
    return QDir(dir).entryList({FileCopier::scratchPrefix() + QLatin1Char('*')},
                               QDir::AllEntries | QDir::Hidden | QDir::System);
}

// Every entry under `dir` with what a copy could change, so comparing two
// snapshots shows any file touched, replaced, created or left behind.
inline QStringList snapshot(const QString &dir)
{
    return fixtures::describeTree(dir, [](const QString &path, const struct stat &st) {
        QString entry = QStringLiteral("%1 %2 %3").arg(path).arg(st.st_mode, 0, 8).arg(st.st_ino);
        if (QFileInfo(path).isSymLink())
            entry += QStringLiteral(" -> ") + QFile::symLinkTarget(path);
        else if (S_ISREG(st.st_mode))
            entry += QLatin1Char(' ') +
                     QCryptographicHash::hash(fixtures::readFile(path), QCryptographicHash::Sha1)
                         .toHex();
        return entry;
    });
}

// True when copying `source` to `target` (relative names from `dir`) fails,
// and checking it first fails alike, naming the target and giving `reason`,
// and both leave everything in `dir` as it was.
inline bool refusedLeavingAlone(const QString &dir, const QString &source, const QString &target,
                                const QString &reason)
{
    const QStringList before = snapshot(dir);
    FileCopier copier(source);
    QString shown = target;
    shown.replace(QChar(0), QLatin1String("\\0")); // a NUL would cut a message box short
    const fixtures::CurrentFolder here(dir);
    const QString checked = failureOf([&] { copier.check(target); });
    const bool refused =
        names(failureOf(copier, target), shown, reason) && names(checked, shown, reason);
    const bool untouched = snapshot(dir) == before;
    if (!untouched)
        qWarning("the copy changed what was there");
    return refused && untouched;
}

} // namespace copychecks
