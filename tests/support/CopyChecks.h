#pragma once

#include "base/Failure.h"
#include "platform/FileCopier.h"
#include "support/FileFixtures.h"

#include <QCryptographicHash>

// What a copy said and what it left behind, for the copiers' tests.
namespace copychecks {

// The description of the Failure copyTo throws, or a null string when it copies.
inline QString failureOf(FileCopier &copier, const QString &target)
{
    try {
        copier.copyTo(target);
    } catch (const Failure &failure) {
        return failure.description();
    }
    return {};
}

// The description of the Failure check throws, or a null string when it passes.
inline QString checkFailureOf(FileCopier &copier, const QString &target)
{
    try {
        copier.check(target);
    } catch (const Failure &failure) {
        return failure.description();
    }
    return {};
}

// The system's own words for an error code (errno, or GetLastError() on
// Windows), which differ between versions of Windows and Wine.
inline QString systemWords(unsigned long code)
{
#ifdef Q_OS_WIN
    wchar_t text[512] = {};
    const DWORD length =
        ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                         DWORD(code), 0, text, 512, nullptr);
    return QString::fromWCharArray(text, int(length)).trimmed();
#else
    return qt_error_string(int(code));
#endif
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
    const QString checked = checkFailureOf(copier, target);
    const QString copied = failureOf(copier, target);
    if (checked != copied)
        qWarning("check said \"%s\", the copy \"%s\"", qPrintable(checked), qPrintable(copied));
    const QStringList after = snapshot(dir);
    if (after != before)
        qWarning("changed: %s", qPrintable(QStringList(after).join('\n')));
    return names(copied, shown, reason) && checked == copied && after == before;
}

} // namespace copychecks
