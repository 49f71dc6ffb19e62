// Path evaluation: segment lookup, the Catmull-Rom polynomial and the arc-length table.
#include "engine/tween/TweenPath.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

float Distance(const TweenValue& a, const TweenValue& b) {
    const TweenValue d = a - b;
    return std::sqrt(d.v[0] * d.v[0] + d.v[1] * d.v[1] + d.v[2] * d.v[2] + d.v[3] * d.v[3]);
}

}  // namespace

TweenValue TweenPath::CatmullRom(const TweenValue& p0, const TweenValue& p1, const TweenValue& p2,
                                 const TweenValue& p3, float u) {
    const float u2 = u * u, u3 = u2 * u;
    TweenValue r;
    for (int i = 0; i < 4; ++i) {
        const float a = p0.v[i], b = p1.v[i], c = p2.v[i], d = p3.v[i];
        r.v[i] =
            0.5f * (2 * b + (c - a) * u + (2 * a - 5 * b + 4 * c - d) * u2 + (3 * b - a - 3 * c + d) * u3);
    }
    return r;
}

void TweenPath::Build(const std::vector<TweenValue>& points, PathType type, bool constantSpeed) {
    m_points = points;
    if (m_points.empty()) m_points.push_back({});
    m_type = type;
    m_arc.clear();
    m_totalLength = 0;
    const std::size_t segments = m_points.size() - 1;
    if (segments == 0) return;
    const int samples = static_cast<int>(segments) * kSamplesPerSegment;
    if (constantSpeed) m_arc.reserve(static_cast<std::size_t>(samples) + 1);
    if (constantSpeed) m_arc.push_back(0);
    TweenValue prev = m_points.front();
    for (int k = 1; k <= samples; ++k) {
        const TweenValue p = AtParameter(static_cast<float>(k) / kSamplesPerSegment);
        m_totalLength += Distance(prev, p);
        if (constantSpeed) m_arc.push_back(m_totalLength);
        prev = p;
    }
    // A path whose points all coincide has no length to walk: fall back to equal time.
    if (m_totalLength <= 0) m_arc.clear();
}

TweenValue TweenPath::AtParameter(float s) const {
    const std::size_t segments = m_points.size() - 1;
    if (segments == 0 || s <= 0) return m_points.front();
    if (s >= static_cast<float>(segments)) return m_points.back();
    const std::size_t i = static_cast<std::size_t>(s);
    const float u = s - static_cast<float>(i);
    const TweenValue& p1 = m_points[i];
    const TweenValue& p2 = m_points[i + 1];
    if (m_type == PathType::Linear) return p1 + (p2 - p1) * u;
    // Past either end the missing neighbour is mirrored, so the curve leaves the first
    // point and reaches the last one heading along the end segments.
    const TweenValue p0 = i > 0 ? m_points[i - 1] : p1 * 2 - p2;
    const TweenValue p3 = i + 2 < m_points.size() ? m_points[i + 2] : p2 * 2 - p1;
    return CatmullRom(p0, p1, p2, p3, u);
}

TweenValue TweenPath::Evaluate(float t) const {
    t = std::clamp(t, 0.0f, 1.0f);
    const float segments = static_cast<float>(m_points.size() - 1);
    if (m_arc.empty()) return AtParameter(t * segments);
    // Constant speed: find the sample interval holding the wanted distance along the path.
    const float wanted = t * m_totalLength;
    const auto it = std::lower_bound(m_arc.begin(), m_arc.end(), wanted);
    if (it == m_arc.begin()) return m_points.front();
    if (it == m_arc.end()) return m_points.back();
    const std::size_t k = static_cast<std::size_t>(it - m_arc.begin());
    const float a = m_arc[k - 1], b = m_arc[k];
    const float f = b > a ? (wanted - a) / (b - a) : 0;
    return AtParameter((static_cast<float>(k - 1) + f) / kSamplesPerSegment);
}

}  // namespace engine
