// Coroutine task scheduler.
#include "engine/task/TaskScheduler.h"

#include <algorithm>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
// Runs coroutine tasks as roots kept in a map by id. Start runs a task to its first wait; the
// awaitables park the suspended handle in m_waits through AddWait, and Update takes out the waits
// that are due and resumes them. A child task shares its parent's root, so stopping or pausing a
// root covers the whole chain. Finished roots, and a running root that is told to stop, are only
// noted, and CollectFinished destroys them once no task is executing. There is no locking, so
// calls must come from one thread.
constexpr int kMaxPassesPerUpdate = 64;
constexpr double kEpsilon = 1e-9;
}  // namespace

std::coroutine_handle<> Task::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    auto& p = h.promise();
    // A finished child passes control straight to the parent that awaited it. Only a root reports
    // to the scheduler; its frame stays suspended here until DestroyRoot frees it.
    if (p.continuation) return p.continuation;
    if (p.root && p.root->scheduler) p.root->scheduler->OnRootFinished(p.root);
    return std::noop_coroutine();
}

void Task::promise_type::unhandled_exception() {
    try {
        // Rethrown only to learn its type. The exception goes no further: the task counts as
        // ended, and a parent awaiting it continues as after a normal end.
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("task ended by an exception: ") + e.what());
    } catch (...) {
        Log::Error("task ended by an unknown exception");
    }
}

void WaitSeconds::await_suspend(std::coroutine_handle<Task::promise_type> h) {
    TaskRoot* root = h.promise().root;
    if (!root || !root->scheduler) return;
    root->scheduler->AddWait(root, h, realtime ? TaskScheduler::Kind::Real : TaskScheduler::Kind::Scaled,
                             seconds, nullptr);
}

void WaitNextFrame::await_suspend(std::coroutine_handle<Task::promise_type> h) {
    TaskRoot* root = h.promise().root;
    if (!root || !root->scheduler) return;
    root->scheduler->AddWait(root, h, TaskScheduler::Kind::Frame, 0, nullptr);
}

void WaitPredicate::await_suspend(std::coroutine_handle<Task::promise_type> h) {
    TaskRoot* root = h.promise().root;
    if (!root || !root->scheduler) return;
    root->scheduler->AddWait(root, h, TaskScheduler::Kind::Predicate, 0, std::move(predicate));
}

TaskScheduler::~TaskScheduler() {
    // TaskRoot holds a plain handle that frees nothing by itself, so the coroutine frames have to
    // be destroyed here, while the scheduler's members still exist.
    StopAll();
}

TaskId TaskScheduler::Start(Task task, const void* owner) {
    if (!task.Valid()) return 0;
    auto root = std::make_unique<TaskRoot>();
    root->id = m_nextId++;
    root->owner = owner;
    root->scheduler = this;
    root->handle = task.Release();
    // Set before the first resume, because the first wait finds the scheduler through it.
    root->handle.promise().root = root.get();
    TaskId id = root->id;
    TaskRoot* raw = root.get();
    // In the map before the task runs, so that the task's own code can already stop or pause it.
    m_roots.emplace(id, std::move(root));

    // A task may start another, so the outer id is put back afterwards. While it is not 0,
    // CollectFinished leaves the cleanup to the outermost call.
    TaskId previous = m_running;
    m_running = id;
    raw->handle.resume();
    m_running = previous;
    CollectFinished();
    return id;
}

void TaskScheduler::AddWait(TaskRoot* root, std::coroutine_handle<> h, Kind kind, double seconds,
                            std::function<bool()> predicate) {
    // A task stopped while running is not parked again; with no wait left, it only remains for
    // CollectFinished to destroy it.
    if (std::find(m_stopRequested.begin(), m_stopRequested.end(), root->id) != m_stopRequested.end()) return;
    WaitEntry w{root->id, h, kind, 0, m_frame, std::move(predicate)};
    // The deadline counts from the previous wait's deadline when there is one. A Wait(0.5) due at
    // 10.5 but resumed at 10.53 is followed by one due at 11.0, not 11.03. Negative seconds count
    // as 0.
    if (kind == Kind::Scaled)
        w.until = (root->hasBase ? root->baseScaled : m_scaledNow) + std::max(0.0, seconds);
    if (kind == Kind::Real) w.until = (root->hasBase ? root->baseReal : m_realNow) + std::max(0.0, seconds);
    m_waits.push_back(std::move(w));
}

void TaskScheduler::OnRootFinished(TaskRoot* root) {
    root->finished = true;
    m_finished.push_back(root->id);
}

bool TaskScheduler::HasFrameWaits() const {
    return std::any_of(m_waits.begin(), m_waits.end(), [this](const WaitEntry& w) {
        return (w.kind == Kind::Frame || w.kind == Kind::Predicate) && !IsHeld(w);
    });
}

double TaskScheduler::SecondsToNextTimedWait(const FrameClock& clock) const {
    double next = std::numeric_limits<double>::infinity();
    for (const WaitEntry& w : m_waits) {
        if (IsHeld(w)) continue;
        if (w.kind == Kind::Real) next = std::min(next, w.until - clock.UnscaledTime());
        // Game time left is turned into real time: 1 second left at scale 0.5 is 2 real seconds.
        // At scale 0 the wait would never come due, so it is left out.
        if (w.kind == Kind::Scaled && clock.TimeScale() > 0)
            next = std::min(next, (w.until - clock.Time()) / clock.TimeScale());
    }
    return std::max(0.0, next);
}

bool TaskScheduler::IsHeld(const WaitEntry& w) const {
    // Spares the map lookup for each wait while nothing is paused, which is why m_pausedRoots must
    // match the paused flags exactly.
    if (m_pausedRoots == 0) return false;
    auto it = m_roots.find(w.root);
    return it != m_roots.end() && it->second->paused;
}

bool TaskScheduler::IsDue(const WaitEntry& w) const {
    if (IsHeld(w)) return false;
    switch (w.kind) {
        case Kind::Scaled:
            return w.until <= m_scaledNow + kEpsilon;
        case Kind::Real:
            return w.until <= m_realNow + kEpsilon;
        case Kind::Frame:
            // Strictly less, so a wait added in frame 7 is not due in a later pass of frame 7.
            return w.frame < m_frame;
        case Kind::Predicate:
            // Called while Update is partitioning m_waits, so a predicate must not start or stop
            // tasks.
            return !w.predicate || w.predicate();
    }
    return true;
}

void TaskScheduler::Resume(WaitEntry& w) {
    auto it = m_roots.find(w.root);
    // An earlier wait of the same batch may have stopped this root. DestroyRoot cannot reach
    // entries already taken out of m_waits, so the stale handle is dropped here.
    if (it == m_roots.end() || it->second->finished) return;
    TaskRoot* root = it->second.get();
    root->hasBase = true;
    root->baseScaled = w.kind == Kind::Scaled ? w.until : m_scaledNow;
    root->baseReal = w.kind == Kind::Real ? w.until : m_realNow;
    TaskId previous = m_running;
    m_running = root->id;
    w.handle.resume();
    m_running = previous;
    // The root may have been stopped (and so destroyed) by what it ran.
    auto again = m_roots.find(w.root);
    if (again != m_roots.end()) again->second->hasBase = false;
    CollectFinished();
}

void TaskScheduler::Update(const FrameClock& clock) {
    m_scaledNow = clock.Time();
    m_realNow = clock.UnscaledTime();
    m_frame = clock.FrameCount();
    bool wasUpdating = m_updating;
    m_updating = true;
    // Several passes let a chain catch up within one long frame: after 0.25 seconds, a chain of
    // Wait(0.1) fires for 0.1 and 0.2, and 0.3 stays parked. The limit ends the loop for a task
    // that repeats Wait(0); what is left goes on in the next Update.
    for (int pass = 0; pass < kMaxPassesPerUpdate; ++pass) {
        // The buffer can come back from the last pass with entries already resumed; without this
        // they would be resumed again.
        m_scratch.clear();
        auto due = std::stable_partition(m_waits.begin(), m_waits.end(),
                                         [this](const WaitEntry& w) { return !IsDue(w); });
        if (due == m_waits.end()) break;
        std::move(due, m_waits.end(), std::back_inserter(m_scratch));
        m_waits.erase(due, m_waits.end());
        // Resumed tasks add and remove waits, so the loop runs over a local batch and not over
        // m_waits.
        std::vector<WaitEntry> batch;
        batch.swap(m_scratch);
        for (auto& w : batch) Resume(w);
        if (m_scratch.capacity() < batch.capacity()) m_scratch.swap(batch);
    }
    m_updating = wasUpdating;
}

void TaskScheduler::DestroyRoot(TaskId id) {
    auto it = m_roots.find(id);
    if (it == m_roots.end()) return;
    m_waits.erase(
        std::remove_if(m_waits.begin(), m_waits.end(), [id](const WaitEntry& w) { return w.root == id; }),
        m_waits.end());
    if (id == m_running) {
        // Still executing: it ends when it next suspends.
        if (std::find(m_stopRequested.begin(), m_stopRequested.end(), id) == m_stopRequested.end())
            m_stopRequested.push_back(id);
        return;
    }
    // Taken out of the map before the frame is destroyed: destructors of the task's locals may
    // call the scheduler again, and then find this id gone. Destroying the root's frame also
    // destroys a child it is awaiting, as that Task object lives in it.
    auto root = std::move(it->second);
    m_roots.erase(it);
    if (root->paused) --m_pausedRoots;
    if (root->handle) root->handle.destroy();
}

void TaskScheduler::CollectFinished() {
    if (m_running != 0) {
        // Defer while some task is executing on the stack above us.
        return;
    }
    // Loops because destroying a frame can request more stops. An id in both lists does no harm,
    // since DestroyRoot ignores unknown ids.
    while (!m_finished.empty() || !m_stopRequested.empty()) {
        std::vector<TaskId> ids;
        ids.swap(m_finished);
        for (TaskId id : m_stopRequested) ids.push_back(id);
        m_stopRequested.clear();
        for (TaskId id : ids) DestroyRoot(id);
    }
}

void TaskScheduler::Stop(TaskId id) {
    DestroyRoot(id);
    CollectFinished();
}

void TaskScheduler::StopOwner(const void* owner) {
    if (!owner) return;
    // Ids are collected first, as DestroyRoot erases from the map being walked.
    std::vector<TaskId> ids;
    for (auto& [id, root] : m_roots)
        if (root->owner == owner) ids.push_back(id);
    for (TaskId id : ids) DestroyRoot(id);
    CollectFinished();
}

void TaskScheduler::StopAll() {
    std::vector<TaskId> ids;
    for (auto& [id, root] : m_roots) ids.push_back(id);
    for (TaskId id : ids) DestroyRoot(id);
    CollectFinished();
}

int TaskScheduler::PauseOwner(const void* owner) {
    if (!owner) return 0;
    int held = 0;
    for (auto& [id, root] : m_roots) {
        // A root already paused is skipped, so a second call does not move the start of its hold.
        if (root->owner != owner || root->paused || root->finished) continue;
        root->paused = true;
        root->pausedScaled = m_scaledNow;
        root->pausedReal = m_realNow;
        ++m_pausedRoots;
        ++held;
    }
    return held;
}

int TaskScheduler::ResumeOwner(const void* owner) {
    if (!owner) return 0;
    int resumed = 0;
    for (auto& [id, root] : m_roots) {
        if (root->owner != owner || !root->paused) continue;
        root->paused = false;
        --m_pausedRoots;
        ++resumed;
        // Example: a Wait(2) begun at 10 is due at 12. Paused at 11 and resumed at 15, it was held
        // for 4 seconds and becomes due at 16, with its 1 remaining second intact.
        const double heldScaled = std::max(0.0, m_scaledNow - root->pausedScaled);
        const double heldReal = std::max(0.0, m_realNow - root->pausedReal);
        for (WaitEntry& w : m_waits) {
            if (w.root != id) continue;
            if (w.kind == Kind::Scaled) w.until += heldScaled;
            if (w.kind == Kind::Real) w.until += heldReal;
        }
    }
    return resumed;
}

bool TaskScheduler::IsPaused(TaskId id) const {
    auto it = m_roots.find(id);
    return it != m_roots.end() && it->second->paused;
}

bool TaskScheduler::IsRunning(TaskId id) const {
    auto it = m_roots.find(id);
    if (it == m_roots.end() || it->second->finished) return false;
    // A task stopped from its own code stays in the map until it suspends, but already counts as
    // not running.
    return std::find(m_stopRequested.begin(), m_stopRequested.end(), id) == m_stopRequested.end();
}

}  // namespace engine
