// The tween pool and the per-frame walk over running tweens.
#include "engine/tween/TweenManager.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

// Hands out tweens from a pool of reusable slots and advances the running ones once per Update.
// Allocate puts a new tween on the pending list; the next Update moves it to the active list,
// advances it, and afterwards Compact returns ended tweens to the free list. Bulk calls such as
// Kill, PauseOwner and Count walk both lists, so a tween still waiting for its first update is
// covered too. Steps inside a sequence are reached through their parent, not through the lists.
TweenManager::TweenManager() {
    m_active.reserve(256);
    m_pending.reserve(64);
}

TweenManager::~TweenManager() = default;

// Reuses the most recently freed slot, else grows the pool. A slot keeps its index for life, and
// because each Tween sits behind its own unique_ptr, growing m_slots leaves the raw pointers in
// the running lists valid.
Tween& TweenManager::Allocate(Tween::Kind kind, const void* target, float duration) {
    std::uint32_t index;
    if (!m_free.empty()) {
        index = m_free.back();
        m_free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(m_slots.size());
        m_slots.push_back(std::make_unique<Tween>());
        m_slots.back()->m_index = index;
    }
    Tween& t = *m_slots[index];
    t.m_manager = this;
    t.m_state = Tween::State::Alive;
    t.m_kind = kind;
    t.m_target = target;
    t.m_duration = std::max(0.0f, duration);
    m_pending.push_back(&t);
    return t;
}

void TweenManager::Recycle(Tween& t) {
    // Guards against freeing twice: an index pushed onto m_free two times would give one slot to
    // two tweens.
    if (t.m_state == Tween::State::Free) return;
    // CompactList passes over nested tweens, so this recursion is what gives a sequence's steps
    // back to the pool.
    for (Tween::Child& c : t.m_children) {
        if (c.tween) Recycle(*c.tween);
    }
    t.Reset();
    // Makes old handles stale: one holding generation 4 stops resolving once the slot moves on to
    // 5, even after the slot is reused.
    ++t.m_generation;
    m_free.push_back(t.m_index);
}

Tween* TweenManager::Resolve(std::uint32_t index, std::uint32_t generation) const {
    if (index >= m_slots.size()) return nullptr;
    Tween* t = m_slots[index].get();
    return t->m_generation == generation && t->m_state != Tween::State::Free ? t : nullptr;
}

Sequence TweenManager::CreateSequence(const void* target) {
    Tween& t = Allocate(Tween::Kind::Sequence, target, 0);
    t.m_ease = Ease::Linear;
    return Sequence(HandleOf(t));
}

// A timer has zero duration: the delay does the waiting and `fn` runs as its completion callback,
// so a plain kill before then drops the call.
TweenHandle TweenManager::DelayedCall(float delay, std::function<void()> fn, const void* target) {
    Tween& t = Allocate(Tween::Kind::Timer, target, 0);
    t.m_delay = std::max(0.0f, delay);
    t.m_onComplete = std::move(fn);
    return HandleOf(t);
}

void TweenManager::Update(float scaledDt, float unscaledDt) {
    // A nested call would grow m_active under the outer loop and could recycle the tween whose
    // callback is still running.
    if (m_updating) {
        Log::Warning("[Tween] Update called from inside a tween callback; ignored");
        return;
    }
    m_updating = true;
    m_active.insert(m_active.end(), m_pending.begin(), m_pending.end());
    m_pending.clear();
    // By index over a list that does not change meanwhile: new tweens go to m_pending.
    for (std::size_t i = 0, n = m_active.size(); i < n; ++i) {
        Tween* t = m_active[i];
        // A tween ended by an earlier callback in this same loop stays listed until Compact, so it
        // has to be passed over here.
        if (t->IsNested() || !t->IsLive()) continue;
        t->Advance(t->m_unscaled ? unscaledDt : scaledDt);
    }
    m_updating = false;
    Compact();
}

void TweenManager::CompactList(std::vector<Tween*>& list) {
    std::size_t kept = 0;
    for (Tween* t : list) {
        if (t->m_state == Tween::State::Free || t->IsNested()) continue;
        if (t->IsLive()) {
            // Compacts in place and keeps the order; `kept` never passes the read position. Live
            // A, ended B, live C becomes A, C with size 2.
            list[kept++] = t;
        } else {
            Recycle(*t);
        }
    }
    list.resize(kept);
}

void TweenManager::Compact() {
    CompactList(m_active);
    // Pending tweens adopted by a sequence that was just recycled are free now.
    CompactList(m_pending);
}

template <class F>
void TweenManager::ForEachTop(F&& visit) const {
    for (const std::vector<Tween*>* list : {&m_active, &m_pending}) {
        // Up to the size at entry: a tween that a callback creates meanwhile is not visited.
        for (std::size_t i = 0, n = list->size(); i < n; ++i) {
            Tween* t = (*list)[i];
            if (t->IsLive() && !t->IsNested()) visit(*t);
        }
    }
}

namespace {

// Ends every live tween in the tree under `t` that `match` accepts; returns how many.
template <class M>
int EndMatching(Tween& t, const M& match, bool complete) {
    if (!t.IsLive()) return 0;
    if (match(t)) {
        if (complete) {
            t.Complete();
        } else {
            t.Kill();
        }
        // A matched sequence counts as one and its steps are not searched; only an unmatched one
        // is descended into.
        return 1;
    }
    int ended = 0;
    for (std::size_t i = 0; i < t.m_children.size(); ++i) {
        if (Tween* c = t.m_children[i].tween) ended += EndMatching(*c, match, complete);
    }
    return ended;
}

template <class M>
bool AnyMatching(const Tween& t, const M& match) {
    if (!t.IsLive()) return false;
    if (match(t)) return true;
    for (const Tween::Child& c : t.m_children) {
        if (c.tween && AnyMatching(*c.tween, match)) return true;
    }
    return false;
}

}  // namespace

int TweenManager::Kill(const void* target, bool complete) {
    // Tweens created without a target hold null, so a null search would otherwise end all of them.
    if (!target) return 0;
    int ended = 0;
    const auto match = [target](const Tween& t) { return t.m_target == target; };
    ForEachTop([&](Tween& t) { ended += EndMatching(t, match, complete); });
    return ended;
}

int TweenManager::KillById(std::string_view id, bool complete) {
    if (id.empty()) return 0;
    int ended = 0;
    const auto match = [id](const Tween& t) { return t.m_id == id; };
    ForEachTop([&](Tween& t) { ended += EndMatching(t, match, complete); });
    return ended;
}

void TweenManager::KillAll(bool complete) {
    const auto all = [](const Tween&) { return true; };
    ForEachTop([&](Tween& t) { EndMatching(t, all, complete); });
}

int TweenManager::PauseOwner(const void* owner) {
    if (!owner) return 0;
    int held = 0;
    ForEachTop([&](Tween& t) {
        // Only the top-level target is compared, so a step aimed at `owner` inside another
        // target's sequence plays on. Tweens already held are not counted again: a second call in
        // a row returns 0 for them.
        if (t.m_target != owner || t.m_ownerPaused) return;
        t.m_ownerPaused = true;
        ++held;
    });
    return held;
}

int TweenManager::ResumeOwner(const void* owner) {
    if (!owner) return 0;
    int resumed = 0;
    ForEachTop([&](Tween& t) {
        if (t.m_target != owner || !t.m_ownerPaused) return;
        t.m_ownerPaused = false;
        ++resumed;
    });
    return resumed;
}

bool TweenManager::IsTweening(const void* target) const {
    if (!target) return false;
    bool found = false;
    const auto match = [target](const Tween& t) { return t.m_target == target; };
    ForEachTop([&](Tween& t) { found = found || AnyMatching(t, match); });
    return found;
}

std::size_t TweenManager::Count() const {
    std::size_t n = 0;
    ForEachTop([&](Tween&) { ++n; });
    return n;
}

}  // namespace engine
