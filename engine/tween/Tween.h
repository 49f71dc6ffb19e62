// One step of the tween library: a value tween, a sequence of steps, or a bare timer
// (a delayed call). Every step keeps one contract: it starts (reading its start values),
// updates with its playhead at t in [0, 1] of a loop, and stops; the time a frame has
// left over when a step ends carries on into what follows.
//
// Tweens live in the TweenManager's pool and are reached through TweenHandle; game code
// never holds a Tween directly.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/tween/Ease.h"
#include "engine/tween/TweenPath.h"
#include "engine/tween/TweenValue.h"

namespace engine {

class TweenManager;

class Tween {
  public:
    enum class Kind : std::uint8_t { Timer, Value, Sequence };
    enum class Mode : std::uint8_t { Lerp, Punch, Shake, Path };
    enum class State : std::uint8_t { Free, Alive, Completed, Killed };

    using Getter = std::function<TweenValue()>;
    using Setter = std::function<void(const TweenValue&)>;
    using Callback = std::function<void()>;

    // A step placed on a sequence's timeline: a nested tween or a callback (tween null).
    struct Child {
        Tween* tween = nullptr;
        float start = 0;
        float span = 0;
        Callback callback;
    };

    // An infinite loop moves on at most this many loops in one frame; the rest of the
    // frame's time is dropped, so a tiny or zero-length loop never spins forever.
    static constexpr int kMaxLoopsPerFrame = 4;

    bool IsLive() const { return m_state == State::Alive; }
    bool IsNested() const { return m_parent != nullptr; }
    // Length of one loop, and of the whole tween with its delay and every loop (an
    // infinite loop counts once, as it does inside a sequence).
    float LoopDuration() const { return m_duration; }
    float Span() const;

    // Top-level: moves the playhead `dt` seconds on. Completes the tween at its end.
    void Advance(float dt);
    // Nested: places the playhead at `x` seconds of this step's own span (its delay
    // included), passing loop ends on the way. Callbacks fire only when `callbacks`.
    void GotoLocal(float x, bool callbacks);
    // Jumps to the end of the last loop (of the current loop when infinite), firing what
    // lies on the way, then ends as completed (top-level) or goes inert (nested).
    void Complete();
    // Ends the tween without completing it. Fires OnKill; nested steps end with it.
    void Kill();

    // Ends closer than this to a loop's or a step's end count as reached, so sums of
    // float durations land exactly on final values.
    static constexpr float kEndEpsilon = 1e-5f;

    // Fields below are the manager's and the handle's to set.
    TweenManager* m_manager = nullptr;
    std::uint32_t m_index = 0;
    std::uint32_t m_generation = 1;
    // The fields a frame reads come first, to keep them on few cache lines.
    State m_state = State::Free;
    Kind m_kind = Kind::Timer;
    Mode m_mode = Mode::Lerp;
    LoopType m_loopType = LoopType::Restart;
    Ease m_ease = Ease::OutQuad;
    bool m_unscaled = false;
    bool m_paused = false;
    bool m_ownerPaused = false;  // held by TweenManager::PauseOwner
    bool m_started = false;
    bool m_completeRequested = false;
    bool m_reachedEnd = false;  // nested: last placed at the end of its span
    bool m_fresh = true;        // sequence: a callback at the very start has not fired yet
    bool m_relative = false;
    bool m_from = false;
    int m_busy = 0;
    int m_loops = 1;  // plays in all; -1 forever
    int m_loop = 0;
    float m_pos = 0;  // within the current loop
    float m_duration = 0;
    float m_delay = 0;
    float m_delayElapsed = 0;
    float m_local = 0;    // sequence: its children's timeline position
    float m_placed = -1;  // nested: where its sequence last placed it
    double m_elapsed = 0;
    Tween* m_parent = nullptr;
    TweenValue m_start;     // read when the tween starts
    TweenValue m_change;    // end - start
    TweenValue m_loopStep;  // added per loop by Incremental loops
    Setter m_setter;
    Callback m_onUpdate, m_onStepComplete;

    // Identity and settings.
    const void* m_target = nullptr;
    std::string m_id;
    int m_dims = 1;  // components the value uses

    // Other callbacks.
    Callback m_onStart, m_onComplete, m_onKill;

    // Value tweens.
    Getter m_getter;
    TweenValue m_param;  // end value (To), start value (From), punch or shake strength
    int m_vibrato = 10;
    float m_elasticity = 1;
    float m_randomness = 90;
    bool m_constantSpeed = true;
    PathType m_pathType = PathType::CatmullRom;
    std::vector<TweenValue> m_points;  // path points, or the shake's offsets
    TweenPath m_path;

    // Sequences.
    std::vector<Child> m_children;
    std::vector<float> m_marks;  // every time where a child starts or ends, sorted
    float m_lastAppend = 0;      // where the last appended step starts (Join places there)

    // Back to a free pool slot, keeping storage capacity.
    void Reset();

  private:
    friend struct BusyScope;
    void Start();
    void StartValue();
    void StartSequence();
    // Renders position `pos` of loop `loop`.
    void RenderAt(int loop, float pos, bool callbacks);
    void ApplyValue(int loop, float eased);
    TweenValue Offset(float eased) const;
    // Sequences: move the children's playhead from s0 to s1, stopping at each mark so
    // that steps start, end and fire in the order of their times.
    void RenderChildren(float s0, float s1, bool callbacks);
    void RenderSpan(float s0, float s1, bool callbacks);
    void BeginLoop(int loop);          // forward over a loop end
    void BeginLoopBackward(int loop);  // backward over a loop start
    void Seek(int loop, float pos, bool callbacks);
    void CompleteNow();
    void End(State state);
    void Fire(Callback& callback);
    bool IsYoyoFlipped(int loop) const { return m_loopType == LoopType::Yoyo && (loop % 2) == 1; }
};

}  // namespace engine
