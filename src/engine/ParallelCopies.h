#pragma once

#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

class FileCopier;

// Whole copies made by worker threads side by side, for targets where each
// file-system request waits for a server: there the copies' round trips
// overlap instead of adding up. Each worker has a FileCopier of its own, so
// each copy is made, flushed and named as one made alone, and is on disk
// when its result is ready. Results are kept by ticket until taken, so the
// caller tells them in its own order.
class ParallelCopies {
public:
    // `setUp` is given each worker's copier before its first copy.
    ParallelCopies(const QString &sourcePath, int workers, std::function<void(FileCopier &)> setUp);
    // Waits for the copies under way, and ends the workers.
    ~ParallelCopies();
    ParallelCopies(const ParallelCopies &) = delete;
    ParallelCopies &operator=(const ParallelCopies &) = delete;

    struct Result {
        bool skipped = false; // an existing target left as it was
        QString failure;      // the description; empty for a copy made
    };
    // Queues the copy to `target`; `ticket` names it for take().
    void submit(qint64 ticket, const QString &target);
    // The result of a copy submitted, once it is ready; with `wait`, waits
    // for it. False when it is not ready yet.
    bool take(qint64 ticket, Result &result, bool wait);

private:
    void work();

    const QString m_sourcePath;
    const std::function<void(FileCopier &)> m_setUp;
    std::mutex m_mutex;
    std::condition_variable m_queued, m_done;
    std::deque<std::pair<qint64, QString>> m_queue;
    std::map<qint64, Result> m_results;
    bool m_ending = false;
    std::vector<std::thread> m_workers;
};
