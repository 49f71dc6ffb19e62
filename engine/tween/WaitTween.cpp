// Waiting for a tween: a scheduler wait that is due once the tween's handle goes inactive.
#include "engine/tween/WaitTween.h"

#include "engine/task/TaskScheduler.h"

namespace engine {

void WaitTween::await_suspend(std::coroutine_handle<Task::promise_type> h) {
    TaskRoot* root = h.promise().root;
    if (!root || !root->scheduler) return;
    root->scheduler->AddWait(root, h, TaskScheduler::Kind::Predicate, 0,
                             [t = tween] { return !t.IsActive(); });
}

}  // namespace engine
