// Timed step sequences as C++20 coroutines.
//
//   Task MainGame::ShowResult() {
//       co_await Wait(0.8);          // game time (follows the time scale)
//       co_await WaitRealtime(0.2);  // real time
//       co_await NextFrame();
//       co_await WaitUntil([&] { return m_ready; });
//       co_await OtherTask();        // runs a child task to its end
//   }
//   scheduler.Start(ShowResult(), this);   // owned by `this`; StopOwner(this) ends it
//
// A task belongs to an owner (a node or a manager) and dies with it: nothing resumes
// on a destroyed object. Consecutive waits carry their lateness: a chain of Wait(0.5)
// steps fires each step within one frame of its exact time, however long the chain.
#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace engine {

class TaskScheduler;
struct TaskRoot;

class Task {
public:
    struct promise_type {
        TaskRoot* root = nullptr;
        std::coroutine_handle<> continuation;  // the parent awaiting this child, if any

        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : m_handle(h) {}
    Task(Task&& o) noexcept : m_handle(std::exchange(o.m_handle, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            Reset();
            m_handle = std::exchange(o.m_handle, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { Reset(); }

    bool Valid() const { return static_cast<bool>(m_handle); }
    Handle Release() { return std::exchange(m_handle, {}); }

    // Awaiting a task runs it as a child of the awaiting task.
    bool await_ready() const noexcept { return !m_handle || m_handle.done(); }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
        m_handle.promise().root = parent.promise().root;
        m_handle.promise().continuation = parent;
        return m_handle;
    }
    void await_resume() const noexcept {}

private:
    void Reset() {
        if (m_handle) m_handle.destroy();
        m_handle = {};
    }
    Handle m_handle;
};

using TaskId = std::uint64_t;

// Awaitables. Each registers the suspended coroutine with its task's scheduler.
struct WaitSeconds {
    double seconds;
    bool realtime;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Task::promise_type> h);
    void await_resume() const noexcept {}
};
struct WaitNextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Task::promise_type> h);
    void await_resume() const noexcept {}
};
struct WaitPredicate {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate && predicate(); }
    void await_suspend(std::coroutine_handle<Task::promise_type> h);
    void await_resume() const noexcept {}
};

inline WaitSeconds Wait(double seconds) { return {seconds, false}; }
inline WaitSeconds WaitRealtime(double seconds) { return {seconds, true}; }
inline WaitNextFrame NextFrame() { return {}; }
// g++ 12 destroys a lambda temporary of a co_await expression twice, so a predicate written
// inside `co_await WaitUntil(...)` may capture only what needs no destructor (this, pointers,
// numbers, references). Keep owning values (shared_ptr, strings) in the task's own locals and
// capture a pointer to them.
template <class F>
WaitPredicate WaitUntil(F predicate) {
    static_assert(std::is_trivially_destructible_v<F>,
                  "capture only this, pointers, numbers or references in a WaitUntil predicate");
    return {std::function<bool()>(std::move(predicate))};
}

}  // namespace engine
