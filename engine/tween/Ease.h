// Easing curves: the standard set (Linear and In/Out/InOut of Sine, Quad, Cubic, Quart,
// Quint, Expo, Circ, Back, Elastic, Bounce), evaluated on t in [0, 1] and found by name
// ("OutBack"), since layouts and game code name their curves as text.
#pragma once
#include <optional>
#include <string_view>

namespace engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

// The eased value of t (clamped to [0, 1]). Every curve maps 0 to 0 and 1 to 1; Back and
// Elastic overshoot in between.
float EaseValue(Ease ease, float t);

// "OutQuad" -> Ease::OutQuad. Exact, case-sensitive names; nullopt for an unknown name.
std::optional<Ease> EaseFromName(std::string_view name);
std::string_view EaseName(Ease ease);

}  // namespace engine
