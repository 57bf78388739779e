#include "engine/BatchSaveRun.h"

#include "engine/Failure.h"
#include "engine/FileServices.h"
#include "platform/FileCopier.h"
#include "platform/OrdinaryFiles.h"

#include <QFileInfo>
#include <exception>
#include <functional>

namespace {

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

// Runs one step of the run; a failure is told to the host and gives false.
template <class Body>
bool guarded(BatchSaveHost &host, BatchSaveStep step, const QString &target, Body &&body)
{
    try {
        body();
        return true;
    } catch (const Failure &failure) {
        host.failed(step, target, failure.description());
    } catch (const std::exception &error) {
        host.failed(step, target, QString::fromLocal8Bit(error.what()));
    }
    return false;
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

QString BatchSaveCheckMessage(BatchSaveCheck check)
{
    switch (check) {
    case BatchSaveCheck::NoSource:
        return QStringLiteral("You forgot to input file to copy and rename.");
    case BatchSaveCheck::NoList:
        return QStringLiteral("You forgot to input text file to use.");
    case BatchSaveCheck::SourceNotFound:
        return QStringLiteral("File to copy and rename not found.");
    case BatchSaveCheck::ListNotFound:
        return QStringLiteral("Text file to use not found.");
    }
    Q_UNREACHABLE();
    return {};
}

BatchSaveSummary RunBatchSave(const QString &sourcePath, const QString &listPath,
                              BatchSaveHost &host, const BatchSaveOptions &options)
{
    BatchSaveSummary summary;
    // A check that cannot be made counts as failed: nothing is written.
    const auto fails = [&](BatchSaveStep step, auto &&condition) {
        bool result = true;
        guarded(host, step, {}, [&] { result = condition(); });
        return result;
    };
    const std::pair<BatchSaveStep, std::function<bool()>> checks[] = {
        {BatchSaveStep::CheckSource, [&] { return trimSpaces(sourcePath).isEmpty(); }},
        {BatchSaveStep::CheckList, [&] { return trimSpaces(listPath).isEmpty(); }},
        {BatchSaveStep::FindSource, [&] { return !OrdinaryFileFound(sourcePath); }},
        {BatchSaveStep::FindList, [&] { return !OrdinaryFileFound(listPath); }},
    };
    const BatchSaveCheck messages[] = {BatchSaveCheck::NoSource, BatchSaveCheck::NoList,
                                       BatchSaveCheck::SourceNotFound,
                                       BatchSaveCheck::ListNotFound};
    for (std::size_t i = 0; i < std::size(checks); ++i) {
        if (fails(checks[i].first, checks[i].second)) {
            host.checkFailed(messages[i]);
            return summary;
        }
    }
    summary.checksPassed = true;
    host.started();

    QString listText;
    // An unreadable list is a failure too, not a run that found no names.
    if (!guarded(host, BatchSaveStep::ReadList, {}, [&] { listText = readList(listPath); }))
        ++summary.failed;
    QStringList names;
    guarded(host, BatchSaveStep::SplitList, {}, [&] { names = ListNames(std::move(listText)); });

    FileCopier copier(sourcePath);
    // Copies finish in groups; each is told in list order, a failure that
    // comes at once only after the group before it.
    const auto settle = [&] {
        for (const FileCopier::Outcome &outcome : copier.commit()) {
            if (outcome.failure.isEmpty()) {
                ++summary.copied;
                host.copied(outcome.target);
            } else {
                ++summary.failed;
                host.failed(BatchSaveStep::Copy, outcome.target, outcome.failure);
            }
        }
    };
    const qsizetype total = names.size();
    for (qsizetype i = 0; i < total; ++i) {
        host.progress(i, total);
        const QString &name = names[i];
        if (options.dryRun) {
            if (guarded(host, BatchSaveStep::Copy, name, [&] { copier.check(name); })) {
                ++summary.copied;
                host.copied(name);
            } else {
                ++summary.failed;
            }
            continue;
        }
        std::exception_ptr failure;
        try {
            copier.start(name);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            settle();
            ++summary.failed;
            guarded(host, BatchSaveStep::Copy, name, [&] { std::rethrow_exception(failure); });
            continue;
        }
        if (copier.shouldCommit())
            settle();
    }
    settle();
    // "Done." means on disk.
    if (!guarded(host, BatchSaveStep::Copy, {}, [&] { copier.finish(); }))
        ++summary.failed;
    host.progress(total, total);
    host.finished();
    return summary;
}
