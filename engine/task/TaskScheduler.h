// Runs the game's coroutine tasks on the main thread, one Update per frame.
#pragma once
#include <coroutine>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/task/Task.h"

namespace engine {

class FrameClock;

struct TaskRoot {
    TaskId id = 0;
    const void* owner = nullptr;
    TaskScheduler* scheduler = nullptr;
    Task::Handle handle;
    bool finished = false;
    // While a time wait is being resumed: that wait's deadline, so the next wait
    // starts from it (carried lateness) instead of from "now".
    bool hasBase = false;
    double baseScaled = 0, baseReal = 0;
    // Held by PauseOwner: no wait resumes; the times when the hold began.
    bool paused = false;
    double pausedScaled = 0, pausedReal = 0;
};

class TaskScheduler {
  public:
    TaskScheduler() = default;
    ~TaskScheduler();
    TaskScheduler(const TaskScheduler&) = delete;
    TaskScheduler& operator=(const TaskScheduler&) = delete;

    // Starts the task at once (it runs to its first wait). Returns 0 for an empty task.
    TaskId Start(Task task, const void* owner = nullptr);
    void Stop(TaskId id);
    void StopOwner(const void* owner);
    void StopAll();
    // Holds every running task of `owner`: none of its waits resumes until ResumeOwner,
    // and a timed wait's deadline moves on by the time held, so a held Wait(2) still
    // waits two seconds in all. Tasks the owner starts meanwhile run. Each returns how
    // many tasks it held or let go.
    int PauseOwner(const void* owner);
    int ResumeOwner(const void* owner);
    bool IsPaused(TaskId id) const;
    bool IsRunning(TaskId id) const;
    std::size_t Count() const { return m_roots.size(); }
    std::size_t WaitingCount() const { return m_waits.size(); }

    // For a loop that sleeps while nothing happens: whether some task waits for the next
    // frame or polls a condition, and the real seconds until the earliest timed wait is
    // due (infinity when none is).
    bool HasFrameWaits() const;
    double SecondsToNextTimedWait(const FrameClock& clock) const;

    // Resumes every wait that is due at the clock's current times.
    void Update(const FrameClock& clock);

    // Times as seen by awaiters (the clock of the last Update).
    double ScaledNow() const { return m_scaledNow; }
    double RealNow() const { return m_realNow; }

    // Used by the awaitables.
    enum class Kind { Scaled, Real, Frame, Predicate };
    void AddWait(TaskRoot* root, std::coroutine_handle<> h, Kind kind, double seconds,
                 std::function<bool()> predicate);
    void OnRootFinished(TaskRoot* root);

  private:
    struct WaitEntry {
        TaskId root;
        std::coroutine_handle<> handle;
        Kind kind;
        double until = 0;
        std::uint64_t frame = 0;
        std::function<bool()> predicate;
    };
    // The wait's task is held by PauseOwner.
    bool IsHeld(const WaitEntry& w) const;
    bool IsDue(const WaitEntry& w) const;
    void Resume(WaitEntry& w);
    void DestroyRoot(TaskId id);
    void CollectFinished();

    std::unordered_map<TaskId, std::unique_ptr<TaskRoot>> m_roots;
    std::vector<WaitEntry> m_waits;
    std::vector<WaitEntry> m_scratch;
    std::vector<TaskId> m_finished;
    TaskId m_nextId = 1;
    double m_scaledNow = 0, m_realNow = 0;
    std::uint64_t m_frame = 0;
    bool m_updating = false;
    TaskId m_running = 0;  // the root being resumed right now
    int m_pausedRoots = 0;
    std::vector<TaskId> m_stopRequested;
};

}  // namespace engine
