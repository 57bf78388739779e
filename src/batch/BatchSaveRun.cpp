/*
 * Runs the batch save: RunBatchSave makes four checks through an ErrorTrap, reads the list, turns
 * it into names with ListNames and copies the source to each name with one FileCopier, telling the
 * host of progress, each copy and the end. A step whose body fails makes step return false, and
 * the run goes on with the next one.
 */
#include "batch/BatchSaveRun.h"

#include "batch/FileCopier.h"
#include "shell/FileServices.h"
#include "shell/OrdinaryFiles.h"

#include <QFileInfo>
#include <memory>
#include <optional>

namespace {

// Trims only U+0020, so a tab stays part of a name; "  a b " gives "a b", and a line of spaces
// gives an empty string.
QString trimSpaces(QStringView text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    return text.sliced(begin, end - begin).toString();
}

// A list of length 0 holds no names (the file services call it "empty file",
// which must not become a target).
QString readList(const QString &listPath)
{
    if (FileExists(listPath) && QFileInfo(listPath).size() == 0)
        return QString();
    return ReadWholeFile(listPath);
}

} // namespace

QStringList ListNames(QString listText)
{
    if (listText.startsWith(QChar(0xFEFF)))
        listText.remove(0, 1);
    listText.remove(QLatin1Char('\r'));
    QStringList names;
    if (listText.isEmpty())
        return names;
    for (QStringView line : QStringView(listText).split(QLatin1Char('\n'))) {
        QString name = trimSpaces(line);
        if (!name.isEmpty())
            names.append(std::move(name));
    }
    return names;
}

BatchSaveSummary RunBatchSave(const QString &sourcePath, const QString &listPath,
                              BatchSaveHost &host, const BatchSaveOptions &options)
{
    BatchSaveSummary summary;
    ErrorTrap trap(QStringLiteral("PushButton3_Click"), host);

    // A failing check reports its fixed message and returns a summary whose checksPassed stays
    // false, so no later check, read or copy happens.
    if (trap.test(100, [&] { return trimSpaces(sourcePath).isEmpty(); })) {
        trap.step(102, [&] {
            host.checkFailed(QStringLiteral("You forgot to input file to copy and rename."));
        });
        return summary;
    }
    if (trap.test(104, [&] { return trimSpaces(listPath).isEmpty(); })) {
        trap.step(106, [&] {
            host.checkFailed(QStringLiteral("You forgot to input text file to use."));
        });
        return summary;
    }
    if (trap.test(108, [&] { return !OrdinaryFileFound(sourcePath); })) {
        trap.step(110,
                  [&] { host.checkFailed(QStringLiteral("File to copy and rename not found.")); });
        return summary;
    }
    if (trap.test(112, [&] { return !OrdinaryFileFound(listPath); })) {
        trap.step(114, [&] { host.checkFailed(QStringLiteral("Text file to use not found.")); });
        return summary;
    }
    summary.checksPassed = true;

    trap.step(116, [&] { host.setMousePointer(BatchSaveHost::Hourglass); });
    QString listText;
    // An unreadable list is a failure too, not a run that found no names.
    if (!trap.step(136, [&] { listText = readList(listPath); }))
        ++summary.failed;
    QStringList names;
    trap.step(140, [&] { names = ListNames(std::move(listText)); });

    std::optional<FileCopier> copier;
    const qsizetype total = names.size();
    for (qsizetype i = 0; i < total; ++i) {
        host.progress(i, total);
        const QString &name = names[i];
        // A dry run leaves the body empty, so each name counts as copied and reaches copied()
        // without a write.
        const bool ok = trap.step(154, [&] {
            if (options.dryRun)
                return;
            // If FileCopier's constructor throws, the optional stays empty, so that name fails and
            // the next name tries to open the source again.
            if (!copier) // opened at the first name, once per run
                copier.emplace(sourcePath);
            copier->copyTo(name);
        });
        if (ok) {
            ++summary.copied;
            host.copied(name);
        } else {
            ++summary.failed;
        }
    }
    host.progress(total, total);

    trap.step(182, [&] { host.setMousePointer(BatchSaveHost::DefaultPointer); });
    trap.step(188, [&] { host.finished(); });
    return summary;
}
