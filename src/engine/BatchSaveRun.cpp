#include "engine/BatchSaveRun.h"

#include "base/Failure.h"
#include "engine/FileServices.h"
#include "engine/ListNameReader.h"
#include "engine/ShownText.h"
#include "platform/FileCopier.h"
#include "platform/OrdinaryFiles.h"
#include "platform/RegularFiles.h"

#include <exception>
#include <functional>
#include <new>
#include <optional>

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

QString cannotRead(const QString &path, const QString &reason)
{
    return QStringLiteral("Cannot read \"%1\": %2").arg(path, reason);
}

QString cannotCopy(const QString &target, const QString &reason)
{
    return QStringLiteral("Cannot copy to \"%1\": %2").arg(target, reason);
}

QString outOfMemory()
{
    return QStringLiteral("out of memory");
}

} // namespace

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
    // Runs one step of the run; a failure is told to the host and gives
    // false. Running out of memory is a failure like any other, said plainly.
    const auto guarded = [&](BatchSaveStep step, const QString &target, auto &&body) {
        try {
            body();
            return true;
        } catch (const Failure &failure) {
            host.failed(step, target, failure.description());
        } catch (const std::bad_alloc &) {
            host.failed(step, target,
                        step == BatchSaveStep::Copy ? cannotCopy(target, outOfMemory())
                        : step == BatchSaveStep::ReadList || step == BatchSaveStep::SplitList
                            ? cannotRead(listPath, outOfMemory())
                            : outOfMemory());
        } catch (const std::exception &error) {
            host.failed(step, target, QString::fromLocal8Bit(error.what()));
        }
        return false;
    };
    // A check that cannot be made counts as failed: nothing is written.
    const auto fails = [&](BatchSaveStep step, auto &&condition) {
        bool result = true;
        guarded(step, {}, [&] { result = condition(); });
        return result;
    };
    // Typed paths are taken as they stand; the window's come from its lookup.
    const auto found = [&](const QString &path) {
        return options.literalPaths ? RegularFileAt(path) : OrdinaryFileFound(path);
    };
    const std::pair<BatchSaveStep, std::function<bool()>> checks[] = {
        {BatchSaveStep::CheckSource, [&] { return trimSpaces(sourcePath).isEmpty(); }},
        {BatchSaveStep::CheckList, [&] { return trimSpaces(listPath).isEmpty(); }},
        {BatchSaveStep::FindSource, [&] { return !found(sourcePath); }},
        {BatchSaveStep::FindList, [&] { return !found(listPath); }},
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

    // Read once, whole, before the first copy; every decision below rests on
    // these bytes, not on what the file looked like at the checks.
    QByteArray list;
    std::optional<QString> listFailure;
    const auto readList = [&] {
        try {
            list = ReadRegularFile(listPath);
        } catch (const std::bad_alloc &) {
            listFailure = cannotRead(listPath, outOfMemory());
        }
    };
    if (options.literalPaths) {
        // A typed path that cannot be read is unusable: said before anything is written.
        if (const QString problem = ReadingProblem(sourcePath); !problem.isEmpty()) {
            host.cannotUse(BatchSaveCheck::SourceNotFound, cannotRead(sourcePath, problem));
            return summary;
        }
        try {
            readList();
        } catch (const Failure &failure) {
            host.cannotUse(BatchSaveCheck::ListNotFound, failure.description());
            return summary;
        }
    }
    summary.checksPassed = true;
    host.started();
    // An unreadable list is a failure too, not a run that found no names. A
    // pattern that passed the lookup names no file of its own: no names.
    if (!options.literalPaths && FileExists(listPath) &&
        !guarded(BatchSaveStep::ReadList, {}, readList))
        ++summary.failed;
    if (listFailure) {
        host.failed(BatchSaveStep::ReadList, {}, *listFailure);
        ++summary.failed;
    }

    qsizetype total = 0;
    if (!guarded(BatchSaveStep::SplitList, {}, [&] { total = ListNameReader(list).count(); })) {
        ++summary.failed;
        total = 0;
    }
    ListNameReader names(list);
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
    ListName name;
    for (qsizetype i = 0; i < total; ++i) {
        host.progress(i, total);
        // The names are decoded as they are reached, so this can fail too;
        // with the rest of the list unknown, the run ends here.
        bool more = false;
        if (!guarded(BatchSaveStep::SplitList, {}, [&] { more = names.next(name); })) {
            ++summary.failed;
            break;
        }
        if (!more)
            break;
        std::exception_ptr failure;
        try {
            if (name.tooLong)
                throw Failure(
                    cannotCopy(ShownName(name.text, true),
                               QStringLiteral("the name is longer than any path can be")));
            // The dry run refuses what the real run would, and writes nothing.
            if (options.dryRun)
                copier.check(name.text);
            else
                copier.start(name.text);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            settle();
            ++summary.failed;
            guarded(BatchSaveStep::Copy, name.text, [&] { std::rethrow_exception(failure); });
        } else if (options.dryRun) {
            ++summary.copied;
            host.copied(name.text);
        } else if (copier.shouldCommit()) {
            settle();
        }
    }
    settle();
    // "Done." means on disk.
    if (!options.dryRun && !guarded(BatchSaveStep::Copy, {}, [&] { copier.finish(); }))
        ++summary.failed;
    host.progress(total, total);
    host.finished();
    return summary;
}
