// One writer thread running storage jobs in order.
#include "engine/storage/DiskWriter.h"

#include "engine/core/MainThreadQueue.h"

namespace engine {

// Jobs pass from Post through a deque to one thread, which runs each with the mutex released.
// m_unfinished counts the queued jobs plus the running one, and Flush sleeps until it reaches
// zero. The thread is the last member, so the mutex, queue and flags exist before Run touches
// them.
DiskWriter::DiskWriter(MainThreadQueue* jobs) : m_jobs(jobs), m_thread([this] { Run(); }) {}

DiskWriter::~DiskWriter() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void DiskWriter::Post(Job job) {
    // Counted before the job is queued, so the writer's EndJob cannot come ahead of this BeginJob.
    if (m_jobs) m_jobs->BeginJob();
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(job));
        ++m_unfinished;
    }
    m_wake.notify_one();
}

void DiskWriter::Flush() {
    if (OnWriterThread()) return;
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [this] { return m_unfinished == 0; });
}

bool DiskWriter::OnWriterThread() const {
    return std::this_thread::get_id() == m_thread.get_id();
}

int DiskWriter::Waiting() const {
    std::lock_guard lock(m_mutex);
    return m_unfinished;
}

void DiskWriter::Run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
        if (m_queue.empty()) return;  // stopping, and nothing is left to do
        Job job = std::move(m_queue.front());
        m_queue.pop_front();
        lock.unlock();
        if (job) job();
        // Destroys the job's captures while unlocked and before the count drops, so they are gone
        // when Flush returns.
        job = nullptr;
        lock.lock();
        --m_unfinished;
        if (m_jobs) m_jobs->EndJob();
        m_done.notify_all();
    }
}

}  // namespace engine
