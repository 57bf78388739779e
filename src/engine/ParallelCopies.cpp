/*
 * Worker threads take (ticket, target) pairs from one queue under one mutex, copy each with a
 * FileCopier of their own, made on first use, and file the result in a map by ticket, where take()
 * finds it. The destructor sets m_ending and wakes every worker, which empties the queue before
 * returning and being joined.
 */
#include "engine/ParallelCopies.h"

#include "base/Failure.h"
#include "platform/FileCopier.h"

#include <exception>
#include <new>

ParallelCopies::ParallelCopies(const QString &sourcePath, int workers,
                               std::function<void(FileCopier &)> setUp)
    : m_sourcePath(sourcePath), m_setUp(std::move(setUp))
{
    m_workers.reserve(std::size_t(workers));
    for (int i = 0; i < workers; ++i)
        m_workers.emplace_back([this] { work(); });
}

ParallelCopies::~ParallelCopies()
{
    {
        const std::lock_guard lock(m_mutex);
        m_ending = true;
    }
    m_queued.notify_all();
    for (std::thread &worker : m_workers)
        worker.join();
}

void ParallelCopies::submit(qint64 ticket, const QString &target)
{
    {
        const std::lock_guard lock(m_mutex);
        m_queue.emplace_back(ticket, target);
    }
    m_queued.notify_one();
}

bool ParallelCopies::take(qint64 ticket, Result &result, bool wait)
{
    std::unique_lock lock(m_mutex);
    auto found = m_results.find(ticket);
    // A loop, as m_done is notified for every result, not only this ticket's.
    while (wait && found == m_results.end()) {
        m_done.wait(lock);
        found = m_results.find(ticket);
    }
    if (found == m_results.end())
        return false;
    result = std::move(found->second);
    m_results.erase(found);
    return true;
}

void ParallelCopies::work()
{
    // Made here, so that what a copier holds open belongs to one thread.
    std::unique_ptr<FileCopier> copier;
    std::unique_lock lock(m_mutex);
    for (;;) {
        // Queued copies are made even when ending: each was told it is under way.
        m_queued.wait(lock, [this] { return m_ending || !m_queue.empty(); });
        // Reached empty only once ending, by the wait's condition.
        if (m_queue.empty())
            return;
        const auto [ticket, target] = std::move(m_queue.front());
        m_queue.pop_front();
        // Unlocked while copying, so submit(), take() and other workers go on meanwhile.
        lock.unlock();
        Result result;
        // Failure, bad_alloc and other std::exception kinds all become the result's description.
        try {
            if (!copier) {
                copier = std::make_unique<FileCopier>(m_sourcePath);
                m_setUp(*copier);
            }
            // start() returns false for a skipped target; value(0) gives an empty failure, a copy
            // made, should commit() return no outcome.
            result.skipped = !copier->start(target);
            if (!result.skipped)
                result.failure = copier->commit().value(0).failure;
        } catch (const Failure &failure) {
            result.failure = failure.description();
        } catch (const std::bad_alloc &) {
            result.failure = Failure(Failure::Action::Copy, target, QStringLiteral("out of memory"))
                                 .description();
        } catch (const std::exception &error) {
            result.failure = QString::fromLocal8Bit(error.what());
        }
        lock.lock();
        m_results.emplace(ticket, std::move(result));
        // All waiters, as each may wait for a different ticket.
        m_done.notify_all();
    }
}
