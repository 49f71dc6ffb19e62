// The shape of one analytics event: an ordered list of named parameters whose
// values are a string, a 64-bit integer or a double.
#pragma once
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace Brivane {

using TrackingValue = std::variant<std::string, std::int64_t, double>;

struct TrackingParameter {
    std::string Name;
    TrackingValue Value;
};

using TrackingParameters = std::vector<TrackingParameter>;

// What the tracker adds to many events but cannot know itself (it sits below the
// profile): the app registers a provider that fills it in.
struct TrackingContext {
    int Level = 0;  // the player's current level
};

}  // namespace Brivane
