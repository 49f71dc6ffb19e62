// The action manager: creates, owns and advances every running tween. One instance
// belongs to the engine object. Tweens are keyed by their target (a node, or any object
// whose address the game passes), so destroying a node kills its tweens with Kill(node).
//
// Frame rules:
// - A tween created at any time (also from a callback during Update) is first advanced
//   by the next Update, with that frame's whole delta; it is never skipped or advanced
//   twice in one frame.
// - Killing or completing tweens from inside a callback is safe: storage is recycled only
//   after the update loop, and a step that ends stops walking at once.
// - Storage is pooled: finished tweens go back to a free list, so a steady number of
//   running tweens advances without allocating.
// - The manager's destructor frees every tween without firing callbacks.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/tween/Tween.h"
#include "engine/tween/TweenHandle.h"

namespace engine {

// A getter returns the value (`T()`), a setter takes it (`void(T)`): lambdas, function
// pointers or std::function. Small lambdas are stored without a further allocation.
template <class G, class T>
concept GetterFor = std::is_convertible_v<std::invoke_result_t<G&>, T>;
template <class S, class T>
concept SetterFor = std::is_invocable_v<S&, T>;

class TweenManager {
  public:
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Advances each running top-level tween once: unscaled ones by `unscaledDt`, the
    // others by `scaledDt`. Tweens inside a sequence are advanced by their sequence.
    void Update(float scaledDt, float unscaledDt);

    // Kills every tween of `target`, nested ones inside sequences included (a nested step
    // goes inert; its sequence plays on). With `complete`, each first jumps to its end,
    // firing its callbacks. Returns how many were ended. A null target matches nothing.
    int Kill(const void* target, bool complete = false);
    int KillById(std::string_view id, bool complete = false);
    void KillAll(bool complete = false);
    // Holds every running top-level tween of `owner` (its target) until ResumeOwner; a
    // paused sequence holds its steps. Tweens the owner starts meanwhile play. A tween
    // paused by its own handle stays paused after ResumeOwner. Each returns how many
    // tweens it held or let go.
    int PauseOwner(const void* owner);
    int ResumeOwner(const void* owner);
    // A live tween of `target` exists (top-level or nested).
    bool IsTweening(const void* target) const;
    // Live top-level tweens (a sequence counts once).
    std::size_t Count() const;

    // From the value at start (read after the delay, not now) to `endValue`.
    template <Tweenable T, GetterFor<T> G, SetterFor<T> S>
    TweenHandle To(const void* target, G getter, S setter, T endValue, float duration) {
        return CreateValue<T, G, S>(target, std::move(getter), std::move(setter), endValue, duration,
                                    Tween::Mode::Lerp);
    }
    // From `fromValue` to the value at start.
    template <Tweenable T, GetterFor<T> G, SetterFor<T> S>
    TweenHandle From(const void* target, G getter, S setter, T fromValue, float duration) {
        TweenHandle h = CreateValue<T, G, S>(target, std::move(getter), std::move(setter), fromValue,
                                             duration, Tween::Mode::Lerp);
        h.Get()->m_from = true;
        return h;
    }
    // Swings out by `punch` and back, `vibrato` half-swings dying away; `elasticity`
    // (0..1) scales the swings past the start. Ends on the start value. Linear by default.
    template <Tweenable T, GetterFor<T> G, SetterFor<T> S>
    TweenHandle Punch(const void* target, G getter, S setter, T punch, float duration, int vibrato = 10,
                      float elasticity = 1) {
        TweenHandle h = CreateValue<T, G, S>(target, std::move(getter), std::move(setter), punch, duration,
                                             Tween::Mode::Punch);
        Tween* t = h.Get();
        t->m_vibrato = std::max(1, vibrato);
        t->m_elasticity = elasticity;
        t->m_ease = Ease::Linear;
        return h;
    }
    // Random swings of up to `strength` per axis (about `vibrato` a second), each turning
    // about half a circle give or take `randomness` degrees (0..180), dying away and
    // ending on the start value. Uses the shared random generator. Linear by default.
    template <Tweenable T, GetterFor<T> G, SetterFor<T> S>
    TweenHandle Shake(const void* target, G getter, S setter, float duration, T strength, int vibrato = 10,
                      float randomness = 90) {
        TweenHandle h = CreateValue<T, G, S>(target, std::move(getter), std::move(setter), strength, duration,
                                             Tween::Mode::Shake);
        Tween* t = h.Get();
        t->m_vibrato = std::max(1, vibrato);
        t->m_randomness = randomness;
        t->m_ease = Ease::Linear;
        return h;
    }
    // Through `points`, starting from the value at start. Catmull-Rom passes through every
    // point; constant speed by default (see TweenHandle::SetConstantSpeed). Linear ease.
    template <Tweenable T, GetterFor<T> G, SetterFor<T> S>
    TweenHandle Path(const void* target, G getter, S setter, const std::vector<T>& points, float duration,
                     PathType type = PathType::CatmullRom) {
        TweenHandle h = CreateValue<T, G, S>(target, std::move(getter), std::move(setter), T{}, duration,
                                             Tween::Mode::Path);
        Tween* t = h.Get();
        t->m_pathType = type;
        t->m_ease = Ease::Linear;
        for (const T& p : points) t->m_points.push_back(TweenTraits<T>::Pack(p));
        return h;
    }

    // An empty timeline to Append/Join/Insert into (see Sequence).
    engine::Sequence CreateSequence(const void* target = nullptr);
    // Calls `fn` after `delay` seconds.
    TweenHandle DelayedCall(float delay, std::function<void()> fn, const void* target = nullptr);

    // The live or ended-but-not-yet-recycled tween of a handle; nullptr when stale.
    Tween* Resolve(std::uint32_t index, std::uint32_t generation) const;

  private:
    template <Tweenable T, class G, class S>
    TweenHandle CreateValue(const void* target, G getter, S setter, T param, float duration,
                            Tween::Mode mode) {
        Tween& t = Allocate(Tween::Kind::Value, target, duration);
        t.m_mode = mode;
        t.m_dims = TweenTraits<T>::kDims;
        t.m_param = TweenTraits<T>::Pack(param);
        if (IsSet(getter))
            t.m_getter = [g = std::move(getter)]() mutable { return TweenTraits<T>::Pack(g()); };
        if (IsSet(setter)) {
            t.m_setter = [s = std::move(setter)](const TweenValue& v) mutable {
                s(TweenTraits<T>::Unpack(v));
            };
        }
        return HandleOf(t);
    }

    // An empty std::function or a null function pointer is no getter or setter.
    template <class F>
    static bool IsSet(const F& f) {
        if constexpr (std::is_constructible_v<bool, const F&>) {
            return static_cast<bool>(f);
        } else {
            return true;
        }
    }
    Tween& Allocate(Tween::Kind kind, const void* target, float duration);
    TweenHandle HandleOf(const Tween& t) { return TweenHandle(this, t.m_index, t.m_generation); }
    void Recycle(Tween& t);
    // Drops ended and adopted tweens from the running lists, recycling the ended ones.
    void Compact();
    void CompactList(std::vector<Tween*>& list);
    // Calls `visit` on every live top-level tween (also those waiting for their first
    // update); tolerant of tweens being created or ended meanwhile.
    template <class F>
    void ForEachTop(F&& visit) const;

    std::vector<std::unique_ptr<Tween>> m_slots;  // stable addresses
    std::vector<std::uint32_t> m_free;
    std::vector<Tween*> m_active;   // top-level tweens being advanced
    std::vector<Tween*> m_pending;  // created since the last update began
    bool m_updating = false;
};

}  // namespace engine
