// The storage layer's writer thread: saves and preference writes run on it one at a time,
// in the order they were handed over, so the thread that hands them over never waits on
// the disk. Flush() waits until everything handed over is done (going to the background,
// quitting). With the main-thread queue, each job counts as in flight from the moment it
// is handed over until it is done, so a headless frame loop finishes it before its virtual
// clock moves on. The stores coalesce their own work: each keeps at most one job waiting.
#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace engine {

class MainThreadQueue;

class DiskWriter {
  public:
    using Job = std::function<void()>;

    explicit DiskWriter(MainThreadQueue* jobs = nullptr);
    // Does every job still waiting, then stops the thread.
    ~DiskWriter();
    DiskWriter(const DiskWriter&) = delete;
    DiskWriter& operator=(const DiskWriter&) = delete;

    void Post(Job job);
    // Waits until every job handed over so far is done. On the writer thread itself (a job
    // that flushes) it returns at once: the jobs behind it run next.
    void Flush();
    bool OnWriterThread() const;
    // Jobs handed over and not done yet.
    int Waiting() const;

  private:
    void Run();

    MainThreadQueue* m_jobs;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    std::deque<Job> m_queue;
    int m_unfinished = 0;
    bool m_stop = false;
    std::thread m_thread;
};

}  // namespace engine
