// Handles to running tweens: a fluent way to set a tween up and to control it later.
// A handle stays safe after its tween has ended: its pool slot carries a generation, and
// a handle whose generation no longer matches does nothing and reports inactive.
//
//   tweens.To(node, getPos, setPos, Vec2{0, 300}, 0.4f).SetEase("OutBack").SetDelay(0.1f)
//       .OnComplete([this] { m_ready = true; });
//
// A coroutine task waits for a tween with `co_await handle` (engine/tween/WaitTween.h). OnKill fires however
// the tween ends; OnComplete only when it reaches its end.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/tween/Ease.h"
#include "engine/tween/TweenValue.h"

namespace engine {

class Tween;
class TweenManager;

class TweenHandle {
  public:
    using Callback = std::function<void()>;

    TweenHandle() = default;
    TweenHandle(TweenManager* manager, std::uint32_t index, std::uint32_t generation)
        : m_manager(manager), m_index(index), m_generation(generation) {}

    // True while the tween runs (or waits for its delay): not yet completed or killed.
    bool IsActive() const;
    // Active, started (past its delay) and not paused.
    bool IsPlaying() const;
    // Seconds played, loops included and the delay excluded.
    float Elapsed() const;
    // One loop's length (a sequence's: its timeline).
    float Duration() const;

    TweenHandle& SetEase(Ease ease);
    // Unknown names log a warning and keep the current curve.
    TweenHandle& SetEase(std::string_view name);
    TweenHandle& SetDelay(float seconds);
    // `loops` plays in all (2 = there and, with Yoyo, back); -1 forever.
    TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart);
    // true: advances on unscaled (real) time, unaffected by the time scale.
    TweenHandle& SetUpdate(bool unscaled);
    TweenHandle& SetId(std::string id);
    TweenHandle& SetTarget(const void* target);
    // End value (or From's start value) taken relative to the value at start; path
    // points taken as offsets from it.
    TweenHandle& SetRelative(bool relative = true);
    // Paths: walk at constant speed (default) or give each segment equal time.
    TweenHandle& SetConstantSpeed(bool constant);

    TweenHandle& OnStart(Callback fn);
    TweenHandle& OnUpdate(Callback fn);
    // After each loop but the last.
    TweenHandle& OnStepComplete(Callback fn);
    TweenHandle& OnComplete(Callback fn);
    // Once, when the tween ends for any reason (completed, killed, its sequence ended).
    TweenHandle& OnKill(Callback fn);

    void Pause();
    void Play();
    // Jumps to the end, firing what lies on the way, then OnComplete and OnKill.
    void Complete();
    void Kill(bool complete = false);

  protected:
    friend class Sequence;
    friend class TweenManager;
    Tween* Get() const;

    TweenManager* m_manager = nullptr;
    std::uint32_t m_index = 0;
    std::uint32_t m_generation = 0;
};

// A handle to a sequence: a timeline of steps. Build it before its first update; once it
// has started it no longer takes steps. A tween added to a sequence is owned and played by
// it (set the tween up first: its delay, duration and loops fix its place in the timeline).
class Sequence : public TweenHandle {
  public:
    Sequence() = default;
    explicit Sequence(TweenHandle handle) : TweenHandle(handle) {}

    // At the end of the timeline.
    Sequence& Append(TweenHandle tween);
    // With the last appended step (tween, callback or interval): they start together.
    Sequence& Join(TweenHandle tween);
    // At `time` seconds, overlapping whatever is there.
    Sequence& Insert(float time, TweenHandle tween);
    Sequence& AppendInterval(float seconds);
    // Shifts everything placed so far later by `seconds`.
    Sequence& PrependInterval(float seconds);
    // Fires exactly once each time the playhead passes it, however large the frame.
    Sequence& AppendCallback(Callback fn);
    Sequence& InsertCallback(float time, Callback fn);

    // The common settings, returning the sequence for chaining. A sequence's ease
    // defaults to Linear and bends its whole timeline.
    Sequence& SetEase(Ease ease) {
        TweenHandle::SetEase(ease);
        return *this;
    }
    Sequence& SetEase(std::string_view name) {
        TweenHandle::SetEase(name);
        return *this;
    }
    Sequence& SetDelay(float seconds) {
        TweenHandle::SetDelay(seconds);
        return *this;
    }
    // Incremental loops of a sequence play as Restart.
    Sequence& SetLoops(int loops, LoopType type = LoopType::Restart) {
        TweenHandle::SetLoops(loops, type);
        return *this;
    }
    Sequence& SetUpdate(bool unscaled) {
        TweenHandle::SetUpdate(unscaled);
        return *this;
    }
    Sequence& SetId(std::string id) {
        TweenHandle::SetId(std::move(id));
        return *this;
    }
    Sequence& SetTarget(const void* target) {
        TweenHandle::SetTarget(target);
        return *this;
    }
    Sequence& OnStart(Callback fn) {
        TweenHandle::OnStart(std::move(fn));
        return *this;
    }
    Sequence& OnUpdate(Callback fn) {
        TweenHandle::OnUpdate(std::move(fn));
        return *this;
    }
    Sequence& OnStepComplete(Callback fn) {
        TweenHandle::OnStepComplete(std::move(fn));
        return *this;
    }
    Sequence& OnComplete(Callback fn) {
        TweenHandle::OnComplete(std::move(fn));
        return *this;
    }
    Sequence& OnKill(Callback fn) {
        TweenHandle::OnKill(std::move(fn));
        return *this;
    }

  private:
    // The sequence and the tween when `tween` may be placed in it; nullptrs otherwise.
    std::pair<Tween*, Tween*> Adoptable(const TweenHandle& tween, const char* what) const;
    void Place(Tween& seq, Tween& child, float start);
    Tween* Editable(const char* what) const;
};

}  // namespace engine
