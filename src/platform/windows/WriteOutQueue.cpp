/*
 * Runs one worker thread that takes posted handles in order and asks writeOut for each. Where
 * NoWriteOut says no write-out is available, it falls back to flush, and it stores each result.
 * wait() blocks until the queue is empty and hands back the results gathered since the last wait.
 * The destructor lets the worker finish what is pending before joining it.
 */
#include "platform/windows/WriteOutQueue.h"

WriteOutQueue::WriteOutQueue(const FlushCalls &calls) : m_calls(calls), m_thread([this] { work(); })
{
}

WriteOutQueue::~WriteOutQueue()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_posted.notify_one();
    m_thread.join();
}

void WriteOutQueue::post(HANDLE file)
{
    {
        std::lock_guard lock(m_mutex);
        m_pending.push_back(file);
    }
    m_posted.notify_one();
}

std::vector<WriteOutQueue::Result> WriteOutQueue::wait()
{
    std::unique_lock lock(m_mutex);
    // A file stays in m_pending until its result is stored, so an empty queue means every posted
    // file has a result.
    m_done.wait(lock, [this] { return m_pending.empty(); });
    return std::exchange(m_results, {});
}

void WriteOutQueue::work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_posted.wait(lock, [this] { return m_stopping || !m_pending.empty(); });
        // Pending files are finished even when stopping: their handles are
        // still open, and whoever waits expects their results.
        if (m_pending.empty())
            return;
        const HANDLE file = m_pending.front();
        // The lock is released during the calls so that post() and wait() are not held up by a
        // slow device.
        lock.unlock();
        Result result{m_calls.writeOut(file)};
        if (NoWriteOut(result.error)) // the system's or the file system's answer
            result = {m_calls.flush(file), true};
        lock.lock();
        m_results.push_back(result);
        m_pending.pop_front();
        if (m_pending.empty())
            m_done.notify_all();
    }
}
