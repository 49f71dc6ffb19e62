// Main-thread action queue.
#include "engine/core/MainThreadQueue.h"

namespace engine {

// Collects actions under a mutex and runs them in Drain with the mutex released, while a separate
// job count lets WaitForJobs sleep until EndJob brings it to zero.
void MainThreadQueue::Post(Action action) {
    {
        std::lock_guard lock(m_mutex);
        m_actions.push_back(std::move(action));
    }
    m_cv.notify_all();
}

int MainThreadQueue::Drain() {
    int ran = 0;
    // An action posted during one round runs in the next; after eight rounds the rest waits for
    // the next Drain.
    for (int round = 0; round < 8; ++round) {
        std::vector<Action> batch;
        {
            std::lock_guard lock(m_mutex);
            // Taking the whole list lets actions call Post without deadlocking.
            batch.swap(m_actions);
        }
        if (batch.empty()) break;
        for (auto& a : batch) {
            if (a) a();
            ++ran;
        }
    }
    return ran;
}

std::size_t MainThreadQueue::Pending() const {
    std::lock_guard lock(m_mutex);
    return m_actions.size();
}

void MainThreadQueue::BeginJob() {
    std::lock_guard lock(m_mutex);
    ++m_jobs;
}

void MainThreadQueue::EndJob() {
    {
        std::lock_guard lock(m_mutex);
        if (m_jobs > 0) --m_jobs;
    }
    m_cv.notify_all();
}

int MainThreadQueue::JobsInFlight() const {
    std::lock_guard lock(m_mutex);
    return m_jobs;
}

bool MainThreadQueue::WaitForJobs(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    return m_cv.wait_for(lock, timeout, [this] { return m_jobs == 0; });
}

}  // namespace engine
