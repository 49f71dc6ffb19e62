// The three-number vector that saved records and level files store ({"x", "y", "z"}),
// and its conversions to the engine's vector.
#pragma once
#include "engine/core/Math.h"
#include "engine/data/JsonRecord.h"

namespace Brivane::Tessly {

struct SerializedVector3 {
    float x = 0, y = 0, z = 0;
    SerializedVector3() = default;
    SerializedVector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    explicit SerializedVector3(engine::Vec3 v) : x(v.x), y(v.y), z(v.z) {}
    bool operator==(const SerializedVector3&) const = default;
    ENGINE_RECORD(SerializedVector3, x, y, z)
};

struct Vector3Extensions {
    static engine::Vec3 ToVector3(const SerializedVector3& v) { return {v.x, v.y, v.z}; }
    static SerializedVector3 FromVector3(engine::Vec3 v) { return SerializedVector3(v); }
};

}  // namespace Brivane::Tessly
