#pragma once

#include "platform/windows/FlushCalls.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

// Writes copies' content out to their device on a thread of its own, each as
// soon as it is written, so that the device works while the next copy is
// made rather than all at once when the group is named.
class WriteOutQueue {
public:
    struct Result {
        DWORD error = 0;
        bool flushedWhole = false; // no write-out to be had: flushed, cache and all
    };

    explicit WriteOutQueue(const FlushCalls &calls);
    ~WriteOutQueue();
    WriteOutQueue(const WriteOutQueue &) = delete;
    WriteOutQueue &operator=(const WriteOutQueue &) = delete;

    // Writes `file` out; it must stay open until wait() returns.
    void post(HANDLE file);
    // Waits until every file posted is written out; their results, in the
    // order they were posted since the last wait().
    std::vector<Result> wait();

private:
    void work();

    const FlushCalls &m_calls;
    std::mutex m_mutex;
    std::condition_variable m_posted;
    std::condition_variable m_done;
    std::deque<HANDLE> m_pending;
    std::vector<Result> m_results;
    bool m_stopping = false;
    std::thread m_thread; // last: started once the rest is ready
};
