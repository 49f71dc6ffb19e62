// Tween and sequence handles: settings, control and the building of timelines.
#include "engine/tween/TweenHandle.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"

namespace engine {

// Looked up anew on each call, so the handle keeps no Tween pointer. An empty handle, or one that
// no longer resolves, gives null, and the setters then do nothing.
Tween* TweenHandle::Get() const {
    return m_manager ? m_manager->Resolve(m_index, m_generation) : nullptr;
}

bool TweenHandle::IsActive() const {
    const Tween* t = Get();
    return t && t->IsLive();
}

// False during the delay too, because m_started is set when the delay has run out.
bool TweenHandle::IsPlaying() const {
    const Tween* t = Get();
    return t && t->IsLive() && t->m_started && !t->m_paused && !t->m_ownerPaused;
}

// Advance adds to this after the delay, across loops. GotoLocal doesn't, so a nested step reads 0.
float TweenHandle::Elapsed() const {
    const Tween* t = Get();
    return t ? static_cast<float>(t->m_elapsed) : 0;
}

float TweenHandle::Duration() const {
    const Tween* t = Get();
    return t ? t->m_duration : 0;
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
    if (Tween* t = Get()) t->m_ease = ease;
    return *this;
}

TweenHandle& TweenHandle::SetEase(std::string_view name) {
    if (const auto ease = EaseFromName(name)) return SetEase(*ease);
    Log::Warning("[Tween] Unknown ease \"" + std::string(name) + "\"; the curve is unchanged");
    return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
    if (Tween* t = Get()) t->m_delay = std::max(0.0f, seconds);
    return *this;
}

TweenHandle& TweenHandle::SetLoops(int loops, LoopType type) {
    if (Tween* t = Get()) {
        // A negative count means forever; 0 becomes 1. Two Yoyo loops end on the start value,
        // three on the end value.
        t->m_loops = loops < 0 ? -1 : std::max(loops, 1);
        t->m_loopType = type;
    }
    return *this;
}

TweenHandle& TweenHandle::SetUpdate(bool unscaled) {
    if (Tween* t = Get()) t->m_unscaled = unscaled;
    return *this;
}

TweenHandle& TweenHandle::SetId(std::string id) {
    if (Tween* t = Get()) t->m_id = std::move(id);
    return *this;
}

TweenHandle& TweenHandle::SetTarget(const void* target) {
    if (Tween* t = Get()) t->m_target = target;
    return *this;
}

// StartValue reads this, so it has no effect once the tween has started.
TweenHandle& TweenHandle::SetRelative(bool relative) {
    if (Tween* t = Get()) t->m_relative = relative;
    return *this;
}

TweenHandle& TweenHandle::SetConstantSpeed(bool constant) {
    if (Tween* t = Get()) t->m_constantSpeed = constant;
    return *this;
}

// Each event holds one callback: a second call replaces the first, and an empty one clears it.
TweenHandle& TweenHandle::OnStart(Callback fn) {
    if (Tween* t = Get()) t->m_onStart = std::move(fn);
    return *this;
}

TweenHandle& TweenHandle::OnUpdate(Callback fn) {
    if (Tween* t = Get()) t->m_onUpdate = std::move(fn);
    return *this;
}

TweenHandle& TweenHandle::OnStepComplete(Callback fn) {
    if (Tween* t = Get()) t->m_onStepComplete = std::move(fn);
    return *this;
}

TweenHandle& TweenHandle::OnComplete(Callback fn) {
    if (Tween* t = Get()) t->m_onComplete = std::move(fn);
    return *this;
}

TweenHandle& TweenHandle::OnKill(Callback fn) {
    if (Tween* t = Get()) t->m_onKill = std::move(fn);
    return *this;
}

// Advance reads this flag and GotoLocal doesn't, so a nested step keeps following its sequence.
void TweenHandle::Pause() {
    if (Tween* t = Get()) t->m_paused = true;
}

void TweenHandle::Play() {
    if (Tween* t = Get()) t->m_paused = false;
}

void TweenHandle::Complete() {
    if (Tween* t = Get()) t->Complete();
}

void TweenHandle::Kill(bool complete) {
    Tween* t = Get();
    if (!t) return;
    if (complete) {
        t->Complete();
    } else {
        t->Kill();
    }
}

// --- Sequence -----------------------------------------------------------------------

Tween* Sequence::Editable(const char* what) const {
    Tween* seq = Get();
    if (!seq || !seq->IsLive() || seq->m_kind != Tween::Kind::Sequence) {
        Log::Warning(std::string("[Tween] ") + what + " on a handle that is no live sequence; ignored");
        return nullptr;
    }
    // StartSequence sorts the children and collects the marks once, and a parent has already
    // measured a nested sequence's span, so the timeline can't change after either.
    if (seq->m_started || seq->IsNested()) {
        Log::Warning(std::string("[Tween] ") + what +
                     " on a sequence that has started or is nested; ignored");
        return nullptr;
    }
    return seq;
}

// Gives both pointers or neither, so callers test just seq. No cycle can form, as a nested
// sequence isn't editable and can't take in its parent.
std::pair<Tween*, Tween*> Sequence::Adoptable(const TweenHandle& tween, const char* what) const {
    Tween* seq = Editable(what);
    if (!seq) return {nullptr, nullptr};
    Tween* child = tween.Get();
    // Only a fresh, free-standing tween can join: never one that runs already, belongs to
    // another sequence, or the sequence itself.
    if (!child || !child->IsLive() || child->m_started || child->IsNested() || child == seq ||
        child->m_manager != seq->m_manager) {
        Log::Warning(std::string("[Tween] ") + what + ": the tween cannot join this sequence; ignored");
        return {nullptr, nullptr};
    }
    return {seq, child};
}

// The span is measured here, once, so a delay or loop count set on the child later doesn't resize
// its slot. With duration 2, a span of 3 placed at 1 extends the sequence to 4.
void Sequence::Place(Tween& seq, Tween& child, float start) {
    child.m_parent = &seq;
    const float span = child.Span();
    seq.m_children.push_back({&child, start, span, nullptr});
    seq.m_duration = std::max(seq.m_duration, start + span);
}

Sequence& Sequence::Append(TweenHandle tween) {
    auto [seq, child] = Adoptable(tween, "Append");
    if (!seq) return *this;
    // Steps of 1 and 2 seconds start at 0 and 1, for a total of 3.
    const float start = seq->m_duration;
    seq->m_lastAppend = start;
    Place(*seq, *child, start);
    return *this;
}

Sequence& Sequence::Join(TweenHandle tween) {
    auto [seq, child] = Adoptable(tween, "Join");
    if (!seq) return *this;
    // Starts together with the last appended step, not the last placed one; if longer, it pushes
    // back the next Append.
    Place(*seq, *child, seq->m_lastAppend);
    return *this;
}

// Doesn't touch m_lastAppend, so a later Join still goes with the appended step.
Sequence& Sequence::Insert(float time, TweenHandle tween) {
    auto [seq, child] = Adoptable(tween, "Insert");
    if (!seq) return *this;
    Place(*seq, *child, std::max(0.0f, time));
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (Tween* seq = Editable("AppendInterval")) {
        seq->m_lastAppend = seq->m_duration;
        seq->m_duration += std::max(0.0f, seconds);
    }
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    Tween* seq = Editable("PrependInterval");
    if (!seq) return *this;
    const float s = std::max(0.0f, seconds);
    for (Tween::Child& c : seq->m_children) c.start += s;
    // Moves along with the starts, or a later Join would miss its step.
    seq->m_lastAppend += s;
    seq->m_duration += s;
    return *this;
}

Sequence& Sequence::AppendCallback(Callback fn) {
    if (Tween* seq = Editable("AppendCallback")) {
        seq->m_lastAppend = seq->m_duration;
        // A null tween marks a callback. It has no length, so the next append starts at the same
        // time.
        seq->m_children.push_back({nullptr, seq->m_duration, 0, std::move(fn)});
    }
    return *this;
}

Sequence& Sequence::InsertCallback(float time, Callback fn) {
    if (Tween* seq = Editable("InsertCallback")) {
        const float at = std::max(0.0f, time);
        seq->m_children.push_back({nullptr, at, 0, std::move(fn)});
        // A callback past the end extends the sequence, otherwise the playhead would never reach
        // it.
        seq->m_duration = std::max(seq->m_duration, at);
    }
    return *this;
}

}  // namespace engine
