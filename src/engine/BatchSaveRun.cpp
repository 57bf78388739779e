#include "engine/BatchSaveRun.h"

#include "base/Failure.h"
#include "engine/FileServices.h"
#include "engine/ListNameReader.h"
#include "engine/ParallelCopies.h"
#include "engine/ShownText.h"
#include "platform/FileCopier.h"
#include "platform/OrdinaryFiles.h"
#include "platform/RegularFiles.h"

#include <QDir>

#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <new>
#include <optional>
#include <tuple>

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

// One run of RunBatchSave. Every step that can fail throws a Failure where
// it fails; report() is the one place a failure becomes the host's report.
class Run {
public:
    Run(const QString &sourcePath, const QString &listPath, BatchSaveHost &host,
        const BatchSaveOptions &options)
        : m_sourcePath(sourcePath), m_listPath(listPath), m_host(host), m_options(options)
    {
    }

    BatchSaveSummary run()
    {
        if (!checksPass())
            return m_summary;
        QByteArray list;
        if (!readList(list))
            return m_summary;
        copyAll(list);
        m_host.finished();
        return m_summary;
    }

private:
    // Runs `body`; gives what it threw as a Failure, nothing when it did not
    // throw. Running out of memory is a failure like any other, said plainly.
    template <typename Body>
    std::optional<Failure> caught(BatchSaveStep step, const QString &target, Body &&body) const
    {
        try {
            body();
            return std::nullopt;
        } catch (const Failure &failure) {
            return failure;
        } catch (const std::bad_alloc &) {
            return outOfMemory(step, target);
        } catch (const std::exception &error) {
            return Failure(QString::fromLocal8Bit(error.what()));
        }
    }

    Failure outOfMemory(BatchSaveStep step, const QString &target) const
    {
        const QString reason = QStringLiteral("out of memory");
        switch (step) {
        case BatchSaveStep::Copy:
            return Failure(Failure::Action::Copy, target, reason);
        case BatchSaveStep::ReadList:
        case BatchSaveStep::SplitList:
            return Failure(Failure::Action::Read, m_listPath, reason);
        default:
            return Failure(reason);
        }
    }

    void report(BatchSaveStep step, const QString &target, const Failure &failure)
    {
        ++m_summary.failed;
        m_host.failed(step, target, failure.description());
    }

    // Runs one step; a failure is reported and gives false.
    template <typename Body> bool attempt(BatchSaveStep step, const QString &target, Body &&body)
    {
        const std::optional<Failure> failure = caught(step, target, body);
        if (failure)
            report(step, target, *failure);
        return !failure;
    }

    // Typed paths are taken as they stand; the window's come from its lookup.
    bool found(const QString &path) const
    {
        if (streamList(path))
            return ListAt(path);
        return m_options.literalPaths ? RegularFileAt(path) : OrdinaryFileFound(path);
    }

    bool streamList(const QString &path) const
    {
        return m_options.literalPaths && m_options.listMayBeStream && &path == &m_listPath;
    }

    bool checksPass()
    {
        const std::tuple<BatchSaveStep, BatchSaveCheck, std::function<bool()>> checks[] = {
            {BatchSaveStep::CheckSource, BatchSaveCheck::NoSource,
             [&] { return trimSpaces(m_sourcePath).isEmpty(); }},
            {BatchSaveStep::CheckList, BatchSaveCheck::NoList,
             [&] { return trimSpaces(m_listPath).isEmpty(); }},
            {BatchSaveStep::FindSource, BatchSaveCheck::SourceNotFound,
             [&] { return !found(m_sourcePath); }},
            {BatchSaveStep::FindList, BatchSaveCheck::ListNotFound,
             [&] { return !found(m_listPath); }},
        };
        for (const auto &[step, check, fails] : checks) {
            // A check that cannot be made counts as failed: nothing is written.
            bool failed = true;
            if (const std::optional<Failure> failure = caught(step, {}, [&] { failed = fails(); }))
                m_host.failed(step, {}, failure->description());
            if (failed) {
                if (!saidWhatItIs(check))
                    m_host.checkFailed(check);
                return false;
            }
        }
        return true;
    }

    // A typed path that names something, but not a regular file (a folder,
    // a pipe, a device), is said for what it is rather than "not found".
    bool saidWhatItIs(BatchSaveCheck check)
    {
        if (!m_options.literalPaths ||
            (check != BatchSaveCheck::SourceNotFound && check != BatchSaveCheck::ListNotFound))
            return false;
        const QString &path = check == BatchSaveCheck::SourceNotFound ? m_sourcePath : m_listPath;
        if (!streamList(path) && !FileExists(path))
            return false;
        const QString problem = streamList(path) ? ListProblem(path) : ReadingProblem(path);
        if (problem.isEmpty())
            return false;
        m_host.cannotUse(check, Failure(Failure::Action::Read, path, problem).description());
        return true;
    }

    // Reads the list once, whole, before the first copy; every decision
    // below rests on these bytes, not on what the file looked like at the
    // checks. False when the run ends here.
    bool readList(QByteArray &list)
    {
        const auto read = [&] {
            list = streamList(m_listPath) ? ReadList(m_listPath) : ReadRegularFile(m_listPath);
        };
        if (m_options.literalPaths) {
            // A typed path that cannot be read is unusable: said before
            // anything is written.
            if (const QString problem = ReadingProblem(m_sourcePath); !problem.isEmpty()) {
                m_host.cannotUse(
                    BatchSaveCheck::SourceNotFound,
                    Failure(Failure::Action::Read, m_sourcePath, problem).description());
                return false;
            }
            bool memoryRanOut = false;
            try {
                read();
            } catch (const Failure &failure) {
                m_host.cannotUse(BatchSaveCheck::ListNotFound, failure.description());
                return false;
            } catch (const std::bad_alloc &) {
                memoryRanOut = true; // not the file's fault: the run starts and says so
            }
            m_summary.checksPassed = true;
            m_host.started();
            if (memoryRanOut)
                report(BatchSaveStep::ReadList, {}, outOfMemory(BatchSaveStep::ReadList, {}));
            return true;
        }
        m_summary.checksPassed = true;
        m_host.started();
        // An unreadable list is a failure too, not a run that found no names.
        // A pattern that passed the lookup names no file of its own: no names.
        if (FileExists(m_listPath))
            attempt(BatchSaveStep::ReadList, {}, read);
        return true;
    }

    void copyAll(const QByteArray &list)
    {
        qsizetype total = 0;
        if (!attempt(BatchSaveStep::SplitList, {},
                     [&] { total = ListNameReader(list, m_options.nulSeparated).count(); }))
            total = 0;
        ListNameReader names(list, m_options.nulSeparated);
        FileCopier copier(m_sourcePath);
        setUp(copier);
        ListName name;
        for (qsizetype i = 0; i < total; ++i) {
            if (m_host.stopRequested()) {
                m_summary.stopped = true;
                m_summary.notAttempted = total - i;
                if (m_options.tellNotAttempted)
                    attempt(BatchSaveStep::SplitList, {}, [&] {
                        while (names.next(name))
                            m_host.notAttempted(name.line, name.text);
                    });
                break;
            }
            m_host.progress(i, total);
            // The names are decoded as they are reached, so this can fail
            // too; with the rest of the list unknown, the run ends here.
            bool more = false;
            if (!attempt(BatchSaveStep::SplitList, {}, [&] { more = names.next(name); }) || !more)
                break;
            m_host.reached(name.line, name.text);
            bool started = true, remote = false, keyed = false;
            QString backup; // in a dry run
            const std::optional<Failure> failure = caught(BatchSaveStep::Copy, name.text, [&] {
                remote = toWorkers(copier, name);
                if (!remote && m_workers) {
                    waitForSameTarget(copier, name.text);
                    keyed = true;
                }
                started = remote || startCopy(copier, name, backup);
            });
            if (!failure && remote) {
                submit(copier, name.text);
            } else if (failure || !started) {
                // Told in list order, after the copies started before it: it
                // waits with them, without naming them early.
                m_waiting.push_back({name.text, failure, !started, keyed, -1, std::nullopt});
                if (++m_waitingFailures >= MaximumWaitingFailures)
                    tellAll(copier);
            } else if (m_options.dryRun) {
                if (!backup.isEmpty())
                    m_host.wouldBackUp(name.text, backup);
                ++m_summary.copied;
                m_host.copied(name.text);
            } else {
                m_waiting.push_back({name.text, std::nullopt, false, keyed, -1, std::nullopt});
                tell(copier.shouldCommit() ? copier.commit() : copier.takeFinished());
            }
            tell({});
        }
        tellAll(copier); // "Done." means on disk: each commit flushed what it named
        m_workers.reset();
        m_host.progress(total, total);
    }

    void setUp(FileCopier &copier) const
    {
        if (m_options.keepExisting)
            copier.keepExistingTargets();
        if (m_options.backup.wanted())
            copier.backUpTargets(m_options.backup);
    }

    // Whether the copy to `name` goes to the workers: its folder, as last
    // asked, is on a file server. Where a guess outlives the folder it is
    // about, only the speed suffers: each copy finds its target anew.
    bool toWorkers(FileCopier &copier, const ListName &name)
    {
        if (m_options.jobs <= 1 || m_options.dryRun || name.tooLong)
            return false;
        if (m_remoteFolders.size() >= MaximumFoldersKnown)
            m_remoteFolders.clear(); // bounded by the workers, not the list
        return remoteFolder(copier, folderOf(name.text));
    }

    // A folder in one on a file server is taken to be there too, unasked: a
    // list of many folders in one share costs no look at each. A folder in a
    // local one is asked itself, as a share may be mounted there (homes
    // mounted on demand).
    bool remoteFolder(FileCopier &copier, const QString &folder)
    {
        if (const auto known = m_remoteFolders.find(folder); known != m_remoteFolders.end())
            return known->second;
        const QString trimmed = folder.chopped(folder.isEmpty() ? 0 : 1);
        const QString parent = folderOf(trimmed);
        const bool hasParent =
            !parent.isEmpty() ||
            (!trimmed.isEmpty() && !trimmed.contains(u':') && QDir::isRelativePath(trimmed));
        const bool remote = (hasParent && parent != folder && remoteFolder(copier, parent)) ||
                            copier.remoteTarget(folder + u'x');
        m_remoteFolders.emplace(folder, remote);
        return remote;
    }

    static QString folderOf(const QString &target)
    {
#ifdef Q_OS_WIN
        return target.left(std::max(target.lastIndexOf(u'/'), target.lastIndexOf(u'\\')) + 1);
#else
        return target.left(target.lastIndexOf(u'/') + 1);
#endif
    }

    // Names that may be one file, as far as their spelling tells: a copy to
    // one waits until every earlier copy to another is told.
    static QString sameTargetKey(const QString &target)
    {
        return QDir::cleanPath(QDir::fromNativeSeparators(target)).toCaseFolded();
    }

    void submit(FileCopier &copier, const QString &target)
    {
        if (!m_workers)
            m_workers.emplace(m_sourcePath, m_options.jobs,
                              [this](FileCopier &copier) { setUp(copier); });
        waitForSameTarget(copier, target);
        m_waiting.push_back({target, std::nullopt, false, true, m_nextTicket, std::nullopt});
        m_workers->submit(m_nextTicket++, target);
        // Memory stays bounded by the workers: a few copies queued for each.
        ++m_waitingOnWorkers;
        while (m_waitingOnWorkers > 2 * m_options.jobs)
            tellFront(copier);
    }

    // With copies in flight side by side, a copy waits until every earlier
    // one to the same file is told: two at once could fail the second.
    void waitForSameTarget(FileCopier &copier, const QString &target)
    {
        const QString key = sameTargetKey(target);
        if (m_waitingKeys.count(key) != 0)
            tellAll(copier);
        ++m_waitingKeys[key];
    }

    // Waits until the first name waiting is told.
    void tellFront(FileCopier &copier)
    {
        Waiting &front = m_waiting.front();
        if (front.ticket < 0) {
            tell(copier.commit());
            return;
        }
        if (!front.result)
            m_workers->take(front.ticket, front.result.emplace(), true);
        tell({});
    }

    // Names and flushes every copy waiting, here and in the workers, and
    // tells them all.
    void tellAll(FileCopier &copier)
    {
        tell(copier.commit());
        while (!m_waiting.empty())
            tellFront(copier);
    }

    // False when the copy is skipped.
    bool startCopy(FileCopier &copier, const ListName &name, QString &backup)
    {
        if (name.tooLong)
            FailCopy(ShownName(name.text, true),
                     QStringLiteral("the name is longer than any path can be"));
        // The dry run refuses what the real run would, and writes nothing.
        return m_options.dryRun ? copier.check(name.text, &backup) : copier.start(name.text);
    }

    // Tells how the names waiting ended, in list order, as far as it is
    // known: a copy's once `outcomes` (in the order started) has it, a
    // failure once the copies before it are told.
    void tell(const QList<FileCopier::Outcome> &outcomes)
    {
        m_outcomes.insert(m_outcomes.end(), outcomes.begin(), outcomes.end());
        while (!m_waiting.empty()) {
            Waiting &name = m_waiting.front();
            if (name.ticket >= 0 && !name.result) {
                ParallelCopies::Result result;
                if (!m_workers->take(name.ticket, result, false))
                    break;
                name.result = std::move(result);
            }
            if (name.result) {
                --m_waitingOnWorkers;
                if (name.result->skipped)
                    tellSkipped(name.target);
                else
                    tellCopy(name.target, name.result->failure);
            } else if (name.skipped) {
                --m_waitingFailures;
                tellSkipped(name.target);
            } else if (name.failure) {
                --m_waitingFailures;
                report(BatchSaveStep::Copy, name.target, *name.failure);
            } else if (!m_outcomes.empty()) {
                tellCopy(m_outcomes.front().target, m_outcomes.front().failure);
                m_outcomes.pop_front();
            } else {
                break;
            }
            if (name.keyed) {
                const auto key = m_waitingKeys.find(sameTargetKey(name.target));
                if (key != m_waitingKeys.end() && --key->second == 0)
                    m_waitingKeys.erase(key);
            }
            m_waiting.pop_front();
        }
    }

    // A copy made, or failed as `failure` (its description) says.
    void tellCopy(const QString &target, const QString &failure)
    {
        if (!failure.isEmpty())
            return report(BatchSaveStep::Copy, target, Failure(failure));
        ++m_summary.copied;
        m_host.copied(target);
    }

    void tellSkipped(const QString &target)
    {
        ++m_summary.skipped;
        m_host.skipped(target);
    }

    const QString &m_sourcePath;
    const QString &m_listPath;
    BatchSaveHost &m_host;
    const BatchSaveOptions &m_options;
    BatchSaveSummary m_summary;
    // Names started, skipped or failed but not yet told: at most a group's
    // copies and a bounded number of failures and skips among them.
    struct Waiting {
        QString target;
        std::optional<Failure> failure;               // none: a copy started
        bool skipped = false;                         // one left alone, as asked
        bool keyed = false;                           // counted in m_waitingKeys
        qint64 ticket = -1;                           // a copy the workers make
        std::optional<ParallelCopies::Result> result; // theirs, once made
    };
    std::deque<Waiting> m_waiting;
    std::deque<FileCopier::Outcome> m_outcomes; // the copier's, not yet told
    int m_waitingFailures = 0;
    static constexpr int MaximumWaitingFailures = 4096;
    std::optional<ParallelCopies> m_workers; // from the first target on a server
    qint64 m_nextTicket = 0;
    int m_waitingOnWorkers = 0;
    std::map<QString, int> m_waitingKeys; // copies waiting, by sameTargetKey
    std::map<QString, bool> m_remoteFolders;
    static constexpr std::size_t MaximumFoldersKnown = 4096;
};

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
    return Run(sourcePath, listPath, host, options).run();
}
