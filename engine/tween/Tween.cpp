// The playhead of a step: delays, loops (restart, yoyo, incremental), the carry of a
// frame's leftover time, value rendering and a sequence's walk over its children.
//
// Sections:
//   1. BusyScope (a step inside its own update)
//   2. span, reset to a free slot, callbacks
//   3. starting: value tweens' start values, sequences' timelines
//   4. rendering a position: values, offsets (punch, shake, path), a sequence's children
//   5. loops: forward and backward over loop ends, seeking
//   6. advancing a top-level step (delay, loops, leftover time); placing a nested one
//   7. ending: complete, kill
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Random.h"

namespace engine {

// Marks a step as being inside its own update. Completing a step from one of its own
// callbacks waits until the update has unwound, then runs.
struct BusyScope {
    Tween& tween;
    // A count, not a flag, because updates nest: CompleteNow opens a scope and may call GotoLocal,
    // which opens another.
    explicit BusyScope(Tween& t) : tween(t) { ++tween.m_busy; }
    ~BusyScope() {
        if (--tween.m_busy == 0 && tween.m_completeRequested) {
            tween.m_completeRequested = false;
            if (tween.IsLive()) tween.CompleteNow();
        }
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
};

// The delay counts once, not per loop: delay 0.5, duration 2 and 3 loops give 6.5.
float Tween::Span() const {
    const int loops = m_loops < 0 ? 1 : std::max(m_loops, 1);
    return m_delay + m_duration * static_cast<float>(loops);
}

// Manager, index and generation belong to the slot and stay. m_path also stays, as StartValue
// rebuilds it before use.
void Tween::Reset() {
    m_state = State::Free;
    m_kind = Kind::Timer;
    m_mode = Mode::Lerp;
    m_dims = 1;
    m_parent = nullptr;
    m_target = nullptr;
    m_id.clear();
    m_ease = Ease::OutQuad;
    m_delay = m_duration = 0;
    m_loops = 1;
    m_loopType = LoopType::Restart;
    m_unscaled = m_paused = m_ownerPaused = m_relative = m_from = false;
    m_onStart = m_onUpdate = m_onStepComplete = m_onComplete = m_onKill = nullptr;
    m_getter = nullptr;
    m_setter = nullptr;
    m_param = m_start = m_change = m_loopStep = {};
    m_vibrato = 10;
    m_elasticity = 1;
    m_randomness = 90;
    m_constantSpeed = true;
    m_pathType = PathType::CatmullRom;
    m_points.clear();
    m_children.clear();
    m_marks.clear();
    m_lastAppend = 0;
    m_started = m_reachedEnd = m_completeRequested = false;
    m_fresh = true;
    m_busy = 0;
    m_loop = 0;
    m_pos = m_local = m_delayElapsed = 0;
    m_placed = -1;
    m_elapsed = 0;
}

void Tween::Fire(Callback& callback) {
    if (callback) callback();
}

// Start values are read before OnStart, so that callback can't shift them, but it can end the
// tween: callers test IsLive afterwards.
void Tween::Start() {
    m_started = true;
    m_loop = 0;
    m_pos = 0;
    m_local = 0;
    m_fresh = true;
    if (m_kind == Kind::Value) StartValue();
    if (m_kind == Kind::Sequence) StartSequence();
    Fire(m_onStart);
}

void Tween::StartValue() {
    const TweenValue current = m_getter ? m_getter() : TweenValue{};
    m_start = current;
    m_change = m_loopStep = {};
    switch (m_mode) {
        case Mode::Lerp: {
            // From a current 10 with a relative 5, a To tween runs 10 to 15 and a From tween 15 to
            // 10.
            const TweenValue other = m_relative ? current + m_param : m_param;
            if (m_from) {
                m_start = other;
                m_change = current - other;
            } else {
                m_change = other - current;
            }
            m_loopStep = m_change;
            break;
        }
        case Mode::Punch:
            break;
        case Mode::Shake: {
            // A zig-zag of offsets that die away, ending back at the start value. Each swing
            // turns about half a circle, give or take `randomness` degrees.
            constexpr float kDeg = std::numbers::pi_v<float> / 180;
            // Here vibrato is swings per second: 10 over 0.5 seconds gives 5 swings, so four
            // offsets between two zero ends, scaled by 1, 0.8, 0.6 and 0.4.
            const int swings = std::max(2, static_cast<int>(std::lround(m_vibrato * m_duration)));
            const float spread = std::clamp(m_randomness, 0.0f, 180.0f);
            m_points.clear();
            m_points.push_back({});
            float angle = Random::Range(0.0f, 360.0f);
            for (int k = 1; k < swings; ++k) {
                const float decay = 1 - static_cast<float>(k - 1) / static_cast<float>(swings);
                TweenValue o;
                angle += 180 + Random::Range(-spread, spread);
                if (m_dims == 1) {
                    // One component can't turn, so it changes sides instead; a spread of 90 leaves
                    // each swing at least half its strength.
                    const float sign = (k % 2) ? 1.0f : -1.0f;
                    o.v[0] = m_param.v[0] * decay * sign * Random::Range(1 - spread / 180, 1.0f);
                } else {
                    o.v[0] = m_param.v[0] * decay * std::cos(angle * kDeg);
                    o.v[1] = m_param.v[1] * decay * std::sin(angle * kDeg);
                    o.v[2] = m_param.v[2] * decay * Random::Range(-1.0f, 1.0f);
                }
                m_points.push_back(o);
            }
            m_points.push_back({});
            break;
        }
        case Mode::Path: {
            // The path runs from wherever the target is when the tween starts.
            for (TweenValue& p : m_points) {
                if (m_relative) p = p + current;
            }
            // Put in front after the relative shift, so the current value isn't shifted itself.
            m_points.insert(m_points.begin(), current);
            m_path.Build(m_points, m_pathType, m_constantSpeed);
            m_loopStep = m_points.back() - current;
            break;
        }
    }
}

void Tween::StartSequence() {
    // Steps with equal start times keep the order they were placed in, and so fire in it going
    // forward.
    std::stable_sort(m_children.begin(), m_children.end(),
                     [](const Child& a, const Child& b) { return a.start < b.start; });
    m_marks.clear();
    for (const Child& c : m_children) {
        m_marks.push_back(c.start);
        m_marks.push_back(c.start + c.span);
    }
    std::sort(m_marks.begin(), m_marks.end());
    m_marks.erase(std::unique(m_marks.begin(), m_marks.end()), m_marks.end());
}

TweenValue Tween::Offset(float eased) const {
    // Back and Elastic curves leave [0, 1], which would index outside the shake's points.
    const float t = std::clamp(eased, 0.0f, 1.0f);
    if (m_mode == Mode::Punch) {
        // Swings out along the punch and back through the start, `vibrato` half-swings
        // in all, dying away to rest; elasticity scales the swings to the other side.
        float s = std::sin(std::numbers::pi_v<float> * static_cast<float>(m_vibrato) * t);
        if (s < 0) s *= std::clamp(m_elasticity, 0.0f, 1.0f);
        // With vibrato 10, t = 0.05 tops the first swing at 0.95 of the strength, and t = 0.15
        // gives -0.85 times the elasticity. The fade is 0 at t = 1.
        return m_param * ((1 - t) * s);
    }
    // Shake: straight lines between the offsets.
    const std::size_t segments = m_points.size() - 1;
    const float s = t * static_cast<float>(segments);
    // At t = 1 with 5 segments, s is 5; the min picks segment 4 with u = 1, so i + 1 stays in
    // range.
    const std::size_t i = std::min(static_cast<std::size_t>(s), segments - 1);
    const float u = s - static_cast<float>(i);
    return m_points[i] + (m_points[i + 1] - m_points[i]) * u;
}

void Tween::ApplyValue(int loop, float eased) {
    TweenValue v;
    switch (m_mode) {
        case Mode::Lerp:
            v = m_start + m_change * eased;
            break;
        case Mode::Punch:
        case Mode::Shake:
            v = m_start + Offset(eased);
            break;
        case Mode::Path:
            v = m_path.Evaluate(eased);
            break;
    }
    // In loop 2 a 0 to 10 tween runs from 20 to 30.
    if (m_loopType == LoopType::Incremental && loop > 0) v = v + m_loopStep * static_cast<float>(loop);
    if (m_setter) m_setter(v);
}

void Tween::RenderAt(int loop, float pos, bool callbacks) {
    m_loop = loop;
    m_pos = pos;
    const bool flipped = IsYoyoFlipped(loop);
    float t = m_duration > 0 ? pos / m_duration : 1;
    if (flipped) t = 1 - t;
    if (m_kind == Kind::Value) {
        ApplyValue(loop, EaseValue(m_ease, t));
    } else if (m_kind == Kind::Sequence) {
        // A linear timeline uses pos itself and avoids the rounding of a trip through t. The clamp
        // below holds curves that overshoot inside the timeline.
        float local =
            m_ease == Ease::Linear ? (flipped ? m_duration - pos : pos) : EaseValue(m_ease, t) * m_duration;
        local = std::clamp(local, 0.0f, m_duration);
        const float from = m_local;
        m_local = local;
        RenderChildren(from, local, callbacks);
    }
}

// From 0.5 to 2.5 over marks 1 and 2 this renders 0.5 to 1, 1 to 2, then 2 to 2.5. In one jump, a
// callback at 2 would run with earlier children already at 2.5.
void Tween::RenderChildren(float s0, float s1, bool callbacks) {
    if (s1 >= s0) {
        for (const float m : m_marks) {
            if (m <= s0) continue;
            if (m >= s1) break;
            RenderSpan(s0, m, callbacks);
            if (!IsLive()) return;
            s0 = m;
        }
    } else {
        for (auto it = m_marks.rbegin(); it != m_marks.rend(); ++it) {
            if (*it >= s0) continue;
            if (*it <= s1) break;
            RenderSpan(s0, *it, callbacks);
            if (!IsLive()) return;
            s0 = *it;
        }
    }
    RenderSpan(s0, s1, callbacks);
}

void Tween::RenderSpan(float s0, float s1, bool callbacks) {
    const bool forward = s1 >= s0;
    const std::size_t n = m_children.size();
    for (std::size_t k = 0; k < n; ++k) {
        // Backward the order is reversed, so where several steps drive one value the earliest is
        // placed last.
        Child& c = m_children[forward ? k : n - 1 - k];
        if (!c.tween) {
            // A callback fires when the playhead crosses its time; the very start counts
            // once, on the first pass.
            const bool crossed = forward ? ((m_fresh ? s0 <= c.start : s0 < c.start) && c.start <= s1)
                                         : (s1 <= c.start && c.start < s0);
            if (crossed && callbacks) {
                Fire(c.callback);
                if (!IsLive()) return;
            }
            continue;
        }
        Tween& child = *c.tween;
        if (!child.IsLive()) continue;
        // Left unstarted, the child reads its start value when the playhead gets there, after
        // earlier steps have moved it.
        if (!child.m_started && s1 < c.start) continue;  // not reached yet
        float x = std::clamp(s1 - c.start, 0.0f, c.span);
        if (x > c.span - kEndEpsilon) x = c.span;
        // A finished child is left alone; placing it again would overwrite a later step on the
        // same value and repeat its OnUpdate.
        if (child.m_started && x == child.m_placed) continue;
        child.GotoLocal(x, callbacks);
        if (!IsLive()) return;
    }
    m_fresh = false;
}

// A yoyo sequence stays where it is, since the next loop runs back from there. Incremental
// sequences rewind like Restart ones.
void Tween::BeginLoop(int loop) {
    if (m_kind == Kind::Sequence && m_loopType != LoopType::Yoyo) {
        // Restart: every child goes back to where it began, silently.
        RenderChildren(m_local, 0, false);
        m_local = 0;
        // The rewind cleared this; setting it lets a callback at time 0 fire in the new loop too.
        m_fresh = true;
    }
    m_loop = loop;
    m_pos = 0;
}

void Tween::BeginLoopBackward(int loop) {
    if (m_kind == Kind::Sequence && m_loopType != LoopType::Yoyo) {
        RenderChildren(m_local, m_duration, false);
        m_local = m_duration;
    }
    m_loop = loop;
    m_pos = m_duration;
}

// Passes loop ends one at a time: from loop 0 to 2 it renders the ends of 0 and 1, each followed
// by OnStepComplete. Going backward doesn't fire that callback.
void Tween::Seek(int loop, float pos, bool callbacks) {
    while (m_loop < loop) {
        RenderAt(m_loop, m_duration, callbacks);
        if (!IsLive()) return;
        if (callbacks) Fire(m_onStepComplete);
        if (!IsLive()) return;
        BeginLoop(m_loop + 1);
        if (!IsLive()) return;
    }
    while (m_loop > loop) {
        RenderAt(m_loop, 0, callbacks);
        if (!IsLive()) return;
        BeginLoopBackward(m_loop - 1);
        if (!IsLive()) return;
    }
    RenderAt(loop, pos, callbacks);
}

void Tween::Advance(float dt) {
    BusyScope busy(*this);
    if (!IsLive() || m_paused || m_ownerPaused) return;
    // Written this way, the test also turns NaN into 0.
    if (!(dt > 0)) dt = 0;
    if (m_delayElapsed < m_delay) {
        // With 0.1 of delay left, a dt of 0.25 passes 0.15 on to the first loop.
        const float need = m_delay - m_delayElapsed;
        if (dt < need) {
            m_delayElapsed += dt;
            return;
        }
        dt -= need;
        m_delayElapsed = m_delay;
    }
    if (!m_started) {
        Start();
        if (!IsLive()) return;
    }
    m_elapsed += dt;
    const bool infinite = m_loops < 0;
    const int last = infinite ? 0 : std::max(m_loops, 1) - 1;
    int wraps = 0;
    for (;;) {
        const float target = m_pos + dt;
        if (target < m_duration - kEndEpsilon) {
            RenderAt(m_loop, target, true);
            if (IsLive()) Fire(m_onUpdate);
            return;
        }
        // At 0.9 of a 1 second loop, dt 0.3 leaves 0.2 for the next. The max covers a target
        // within kEndEpsilon short of the end, where the rest would be negative.
        dt = std::max(0.0f, target - m_duration);
        RenderAt(m_loop, m_duration, true);
        if (!IsLive()) return;
        // The last loop's end fires OnUpdate and OnComplete, not OnStepComplete.
        if (!infinite && m_loop >= last) {
            Fire(m_onUpdate);
            if (IsLive()) End(State::Completed);
            return;
        }
        Fire(m_onStepComplete);
        if (!IsLive()) return;
        BeginLoop(m_loop + 1);
        if (!IsLive()) return;
        if (infinite && ++wraps >= kMaxLoopsPerFrame) {
            Fire(m_onUpdate);
            return;
        }
    }
}

// A nested step stays alive at its end, because its sequence may loop or run backward and place it
// again.
void Tween::GotoLocal(float x, bool callbacks) {
    BusyScope busy(*this);
    if (!IsLive()) return;
    m_placed = x;
    if (!m_started) {
        if (x < m_delay) return;
        Start();
        if (!IsLive()) return;
    }
    const float span = Span();
    const bool atEnd = x >= span - kEndEpsilon;
    const int loops = m_loops < 0 ? 1 : std::max(m_loops, 1);
    if (atEnd) {
        Seek(loops - 1, m_duration, callbacks);
    } else if (m_duration <= 0) {
        // Before a zero-length step's time (a sequence played backward): its start state.
        if (m_kind == Kind::Value) ApplyValue(0, 0);
    } else {
        const float p = std::max(0.0f, x - m_delay);
        // With delay 0.5, duration 2 and 3 loops, x = 3 gives p = 2.5: loop 1 at 0.5. The mins
        // absorb float rounding.
        const int loop = std::min(static_cast<int>(p / m_duration), loops - 1);
        const float pos = std::min(p - static_cast<float>(loop) * m_duration, m_duration);
        Seek(loop, pos, callbacks);
    }
    if (!IsLive()) return;
    if (callbacks) Fire(m_onUpdate);
    if (!IsLive()) return;
    // OnComplete fires on arrival, not on each placing at the end. Leaving the end, even in a
    // silent rewind, arms it again for the next loop.
    if (atEnd && !m_reachedEnd) {
        m_reachedEnd = true;
        if (callbacks) Fire(m_onComplete);
    } else if (!atEnd) {
        m_reachedEnd = false;
    }
}

void Tween::Complete() {
    if (!IsLive()) return;
    if (m_busy > 0) {
        m_completeRequested = true;
        return;
    }
    CompleteNow();
}

void Tween::CompleteNow() {
    BusyScope busy(*this);
    if (m_parent) {
        // Nested: play to the end of its span, then go inert inside its sequence.
        GotoLocal(Span(), true);
        // Ends as killed, because GotoLocal has already handled OnComplete.
        if (IsLive()) End(State::Killed);
        return;
    }
    m_delayElapsed = m_delay;
    if (!m_started) {
        Start();
        if (!IsLive()) return;
    }
    const int last = m_loops < 0 ? m_loop : std::max(m_loops, 1) - 1;
    Seek(last, m_duration, true);
    if (!IsLive()) return;
    Fire(m_onUpdate);
    if (IsLive()) End(State::Completed);
}

void Tween::Kill() {
    if (IsLive()) End(State::Killed);
}

void Tween::End(State state) {
    // Set before the callbacks, so a Kill or Complete called from one finds the step dead and
    // returns.
    m_state = state;
    m_completeRequested = false;
    if (state == State::Completed) Fire(m_onComplete);
    Fire(m_onKill);
    // Children end as killed even when the sequence completed, so their OnKill fires after its own
    // and OnComplete doesn't.
    for (Child& c : m_children) {
        if (c.tween && c.tween->IsLive()) c.tween->End(State::Killed);
    }
}

}  // namespace engine
