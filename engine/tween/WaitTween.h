// A task waits for a tween's end (completed or killed; at once when it is already over):
//
//   co_await engine::Tweens::Move(e, coin, target, 0.5f);   // a handle is awaitable
//   co_await engine::WaitForTween(sequence);                 // the same, spelled out
//
// The task resumes in the first task update after the tween ended (tasks run before the
// tweens in a frame, so that is the next frame's), never from inside a tween callback.
#pragma once
#include <coroutine>

#include "engine/task/Task.h"
#include "engine/tween/TweenHandle.h"

namespace engine {

struct WaitTween {
    TweenHandle tween;
    bool await_ready() const { return !tween.IsActive(); }
    void await_suspend(std::coroutine_handle<Task::promise_type> h);
    void await_resume() const noexcept {}
};

inline WaitTween WaitForTween(TweenHandle tween) {
    return {tween};
}
inline WaitTween operator co_await(TweenHandle tween) {
    return {tween};
}

}  // namespace engine
