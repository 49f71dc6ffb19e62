// The values a tween can drive (float, Vec2, Vec3, Color), packed into one small
// fixed-size vector so a single tween type animates all of them, plus the shared enums.
#pragma once
#include "engine/core/Math.h"

namespace engine {

enum class LoopType { Restart, Yoyo, Incremental };
enum class PathType { Linear, CatmullRom };

// Up to four components; unused ones stay 0.
struct TweenValue {
    float v[4] = {0, 0, 0, 0};

    TweenValue operator+(const TweenValue& o) const {
        return {{v[0] + o.v[0], v[1] + o.v[1], v[2] + o.v[2], v[3] + o.v[3]}};
    }
    TweenValue operator-(const TweenValue& o) const {
        return {{v[0] - o.v[0], v[1] - o.v[1], v[2] - o.v[2], v[3] - o.v[3]}};
    }
    TweenValue operator*(float s) const { return {{v[0] * s, v[1] * s, v[2] * s, v[3] * s}}; }
};

// Packing of each supported type; a type without traits cannot be tweened.
template <class T>
struct TweenTraits;

template <>
struct TweenTraits<float> {
    static constexpr int kDims = 1;
    static TweenValue Pack(float f) { return {{f, 0, 0, 0}}; }
    static float Unpack(const TweenValue& t) { return t.v[0]; }
};

template <>
struct TweenTraits<Vec2> {
    static constexpr int kDims = 2;
    static TweenValue Pack(Vec2 p) { return {{p.x, p.y, 0, 0}}; }
    static Vec2 Unpack(const TweenValue& t) { return {t.v[0], t.v[1]}; }
};

template <>
struct TweenTraits<Vec3> {
    static constexpr int kDims = 3;
    static TweenValue Pack(Vec3 p) { return {{p.x, p.y, p.z, 0}}; }
    static Vec3 Unpack(const TweenValue& t) { return {t.v[0], t.v[1], t.v[2]}; }
};

template <>
struct TweenTraits<Color> {
    static constexpr int kDims = 4;
    static TweenValue Pack(Color c) { return {{c.r, c.g, c.b, c.a}}; }
    static Color Unpack(const TweenValue& t) { return {t.v[0], t.v[1], t.v[2], t.v[3]}; }
};

template <class T>
concept Tweenable = requires {
    TweenTraits<T>::kDims;
};

}  // namespace engine
