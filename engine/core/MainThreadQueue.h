// The main-thread action queue: work finished on other threads (network, SDK
// callbacks) posts an action here, and the frame loop runs it on the main thread.
// It also counts jobs in flight, so a headless run can wait for them before it
// advances its virtual clock.
#pragma once
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
public:
    using Action = std::function<void()>;

    // Thread-safe: queue an action for the main thread.
    void Post(Action action);
    // Main thread: run every queued action (including ones queued while draining,
    // up to a bound so a self-reposting action cannot stall the frame).
    int Drain();
    std::size_t Pending() const;

    // A job on another thread that will Post its result. Begin before starting it,
    // End after its last Post.
    void BeginJob();
    void EndJob();
    int JobsInFlight() const;
    // Waits (real time) until no job is in flight or the timeout passes.
    // Returns true when all jobs finished.
    bool WaitForJobs(std::chrono::milliseconds timeout);

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<Action> m_actions;
    int m_jobs = 0;
};

}  // namespace engine
