// Shape outlines on the tile grid and the trimming to whole triples.
#include "levels/LevelShapes.h"

#include <algorithm>
#include <cmath>

namespace Brivane::Tessly::MapEditor {

namespace {

// True when the normalised point (u, v), both about -1..1, lies inside the outline.
bool Inside(const std::string& shape, float u, float v, int gx, int gy) {
    // Every outline but the checker tests u only through its absolute value or square, so it is
    // symmetric about the middle line.
    const float au = std::fabs(u), av = std::fabs(v);
    // A full rectangle; the slope of the pyramid comes from Build shrinking each layer.
    if (shape == "pyramid") return au <= 1 && av <= 1;
    if (shape == "diamond") return au + av <= 1.05f;
    if (shape == "circle") return u * u + v * v <= 1.05f;
    if (shape == "ring") {
        // r is the squared radius, so the hole reaches out to about 0.55.
        const float r = u * u + v * v;
        return r <= 1.05f && r >= 0.3f;
    }
    if (shape == "frame") return au <= 1 && av <= 1 && std::max(au, av) >= 0.5f;
    if (shape == "heart") {
        const float x = u * 1.25f, y = v * 1.3f + 0.25f;
        const float a = x * x + y * y - 1;
        // The heart curve (x² + y² - 1)³ = x²y³: the right-hand term widens the shape where y is
        // positive and narrows it where y is negative.
        return a * a * a - x * x * y * y * y <= 0;
    }
    if (shape == "stairs") {
        if (au > 1 || av > 1) return false;
        // Four steps of half a unit; the cap catches v = 1, which would give 4. For v = 0.2, 1.2 /
        // 0.5 cuts to step 2, a half-width of 0.56.
        const int step = std::min(3, static_cast<int>((v + 1) / 0.5f));
        return au <= 1 - 0.22f * static_cast<float>(step);
    }
    if (shape == "cross") return au <= 1 && av <= 1 && (au <= 0.4f || av <= 0.4f);
    if (shape == "checker") return au <= 1 && av <= 1 && ((gx + gy) % 2 == 0);
    // The waist is 0.35 wide on each side at v = 0, and the full width is reached from |v| = 0.65.
    if (shape == "hourglass") return au <= 1 && av <= 1 && au <= av + 0.35f;
    return false;
}

bool IsMiddle(const SerializedVector3& c) {
    return std::fabs(c.x) < 1;
}

// The first tile's mirror image in the layer (itself when it is on the middle line).
int MirrorOf(const std::vector<SerializedVector3>& layer, size_t i) {
    for (size_t j = 0; j < layer.size(); ++j) {
        if (std::fabs(layer[j].x + layer[i].x) < 1 && std::fabs(layer[j].y - layer[i].y) < 1) {
            return static_cast<int>(j);
        }
    }
    return -1;
}

// Removes the topmost-rightmost mirror pair (or a middle tile) of the layer.
bool RemoveOne(std::vector<SerializedVector3>& layer, bool middle) {
    for (size_t i = layer.size(); i-- > 0;) {
        if (middle != IsMiddle(layer[i])) continue;
        if (middle) {
            if (layer.size() <= 1) return false;
            layer.erase(layer.begin() + static_cast<long>(i));
            return true;
        }
        const int j = MirrorOf(layer, i);
        // A tile without a mirror image is passed over, and a layer is never emptied by taking its
        // last pair.
        if (j < 0 || layer.size() <= 2) continue;
        // The higher index goes first, since erasing the lower one would shift it.
        const size_t a = std::max(i, static_cast<size_t>(j)), b = std::min(i, static_cast<size_t>(j));
        layer.erase(layer.begin() + static_cast<long>(a));
        layer.erase(layer.begin() + static_cast<long>(b));
        return true;
    }
    return false;
}

// Removes the outermost mirror pair (or middle tile) of the layer; keeps two tiles at least.
bool PeelOne(std::vector<SerializedVector3>& layer, bool middle) {
    int pick = -1;
    float far = -1;
    for (size_t i = 0; i < layer.size(); ++i) {
        // Pairs are looked for from their right-hand tile only; the left one follows through
        // MirrorOf.
        if (middle != IsMiddle(layer[i]) || (!middle && layer[i].x < 0)) continue;
        const float d = layer[i].x * layer[i].x + layer[i].y * layer[i].y;
        if (d > far) far = d, pick = static_cast<int>(i);
    }
    // Three tiles for a middle one and four for a pair, so that two are left either way.
    if (pick < 0 || layer.size() < (middle ? 3u : 4u)) return false;
    const int mirror = middle ? pick : MirrorOf(layer, static_cast<size_t>(pick));
    if (mirror < 0) return false;
    const int a = std::max(pick, mirror), b = std::min(pick, mirror);
    layer.erase(layer.begin() + a);
    if (b != a) layer.erase(layer.begin() + b);
    return true;
}

}  // namespace

// Returns false, with the layers possibly already cut, when nothing more can be peeled or the
// count ends below the target. A count that starts below it is left as it is.
bool LevelShapes::TrimTo(std::vector<std::vector<SerializedVector3>>& layers, int target) {
    auto total = [&] {
        int n = 0;
        for (const auto& l : layers) n += static_cast<int>(l.size());
        return n;
    };
    while (total() > target) {
        // An odd surplus takes a middle tile first: 20 tiles for a target of 17 lose one, then a
        // pair. Each pass starts again at the last layer, so earlier layers are touched only when
        // that one has nothing suitable.
        const bool odd = (total() - target) % 2 == 1;
        bool done = false;
        for (size_t i = layers.size(); i-- > 0 && !done;) done = PeelOne(layers[i], odd);
        // An odd surplus with no middle tile left: a pair now, the odd one later.
        for (size_t i = layers.size(); i-- > 0 && !done;) done = PeelOne(layers[i], !odd);
        if (!done) return false;
    }
    return total() == target;
}

const std::vector<std::string>& LevelShapes::Names() {
    // Must list the same names as Inside: one known only here would pass IsShape yet build empty
    // layers.
    static const std::vector<std::string> names = {"pyramid", "diamond", "circle", "ring",    "frame",
                                                   "heart",   "stairs",  "cross",  "checker", "hourglass"};
    return names;
}

bool LevelShapes::IsShape(const std::string& name) {
    const auto& n = Names();
    return std::find(n.begin(), n.end(), name) != n.end();
}

std::vector<std::vector<SerializedVector3>> LevelShapes::Build(const std::string& shape, float width,
                                                               float height, int layers, float shrink) {
    std::vector<std::vector<SerializedVector3>> out(std::max(layers, 0));
    for (int k = 0; k < layers; ++k) {
        // Width and height are half extents, measured from the centre. A layer shrunk to nothing
        // stays in the result as an empty one, so indices still match layer numbers.
        const float w = width - shrink * static_cast<float>(k), h = height - shrink * static_cast<float>(k);
        if (w <= 0 || h <= 0) continue;
        // Odd layers sit half a tile off: columns at +-50, +-150, ... and rows likewise.
        const int parity = (k % 2) * 50;
        // Both loops start at the outermost grid line within HALF_AREA, which keeps columns and
        // rows symmetric about 0. Tiles are stored by falling y, then rising x, the order
        // RemoveOne scans from the back.
        for (int y = HALF_AREA - (HALF_AREA - parity) % 100; y >= -HALF_AREA; y -= 100) {
            for (int x = -HALF_AREA + (HALF_AREA - parity) % 100; x <= HALF_AREA; x += 100) {
                const int gx = static_cast<int>(std::lround((x + 1000.0f) / 100.0f));
                const int gy = static_cast<int>(std::lround((y + 1000.0f) / 100.0f));
                const float u = static_cast<float>(x) / w, v = static_cast<float>(y) / h;
                if (Inside(shape, u, v, gx + (k % 2), gy)) {
                    out[k].emplace_back(static_cast<float>(x), static_cast<float>(y), 0.0f);
                }
            }
        }
    }
    return out;
}

// Two passes are enough: 20 tiles lose a pair for 18; 19 lose a middle tile for 18, or two pairs
// for 17 and then 15. An empty set already counts as whole triples.
bool LevelShapes::TrimToTriples(std::vector<std::vector<SerializedVector3>>& layers) {
    auto total = [&] {
        size_t n = 0;
        for (const auto& l : layers) n += l.size();
        return n;
    };
    // r = 2: one mirror pair; r = 1: one middle tile, or two mirror pairs.
    for (int guard = 0; guard < 8 && total() % 3 != 0; ++guard) {
        const size_t r = total() % 3;
        bool done = false;
        for (size_t i = layers.size(); i-- > 0 && !done;) {
            // Both kinds are tried in one layer before moving to the one before it, so a pair here
            // goes ahead of a middle tile further down the list.
            if (r == 1) done = RemoveOne(layers[i], true);
            if (!done) done = RemoveOne(layers[i], false);
        }
        if (!done) return false;
    }
    return total() % 3 == 0;
}

BoardData LevelShapes::ToBoardData(const std::vector<std::vector<SerializedVector3>>& layers) {
    BoardData data;
    for (size_t i = 0; i < layers.size(); ++i) {
        BoardLayer& layer = data.BoardLayers.emplace_back();
        // The layer's index becomes its third coordinate, so the order of the list is the stacking
        // order.
        layer.LayerPosition = {0, 0, static_cast<float>(i)};
        layer.CellPositions = layers[i];
    }
    return data;
}

}  // namespace Brivane::Tessly::MapEditor
