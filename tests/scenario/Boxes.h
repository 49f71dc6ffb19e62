// Rectangles on the design canvas as the driver's `bounds` gives them, and the checks the
// layout tests make of them.
#pragma once
#include <array>
#include <nlohmann/json.hpp>
#include <string>

namespace scenario {

using Box = std::array<float, 4>;  // left, bottom, right, top

inline Box ReadBox(const nlohmann::json& v) {
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>()};
}

inline bool Overlap(const Box& a, const Box& b) {
    return a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3];
}

inline bool Inside(const Box& in, const Box& out) {
    return in[0] >= out[0] && in[1] >= out[1] && in[2] <= out[2] && in[3] <= out[3];
}

inline std::string ShowBox(const Box& b) {
    return "[" + std::to_string(int(b[0])) + ", " + std::to_string(int(b[1])) + ", " +
           std::to_string(int(b[2])) + ", " + std::to_string(int(b[3])) + "]";
}

}  // namespace scenario
