// A path through points for path tweens: straight segments or a Catmull-Rom spline that
// passes through every point, walked either by equal time per segment or at constant
// speed (by an arc-length table built once when the tween starts).
#pragma once
#include <cstddef>
#include <vector>

#include "engine/tween/TweenValue.h"

namespace engine {

class TweenPath {
  public:
    // Rebuilds the path through `points` (at least one), reusing this object's storage.
    void Build(const std::vector<TweenValue>& points, PathType type, bool constantSpeed);
    // The point at t in [0, 1] (clamped): the first point at 0, the last at 1.
    TweenValue Evaluate(float t) const;
    float Length() const { return m_totalLength; }
    std::size_t PointCount() const { return m_points.size(); }

    // Uniform Catmull-Rom between p1 (u = 0) and p2 (u = 1).
    static TweenValue CatmullRom(const TweenValue& p0, const TweenValue& p1, const TweenValue& p2,
                                 const TweenValue& p3, float u);

  private:
    // Point at raw parameter s in [0, segments]: segment floor(s), fraction of s.
    TweenValue AtParameter(float s) const;

    static constexpr int kSamplesPerSegment = 16;
    std::vector<TweenValue> m_points;
    std::vector<float> m_arc;  // cumulative length at each sample; empty without constant speed
    PathType m_type = PathType::CatmullRom;
    float m_totalLength = 0;
};

}  // namespace engine
