// The canvas renderer: walks the node tree in draw order and turns images and texts
// into triangles in output pixels, batching runs that share a texture.
//
// Sections:
//   1. helpers and the frame's data: batches, the frame list
//   2. construction and textures
//   3. NodePainter: one node's image geometry in batches (plain, sliced, filled, radial)
//   4. text: drawing inside the node's rect, where it lands (TextBox)
//   5. Draw: the frame in draw order, handing batches (clipped or not) to the backend
//   6. invalidating, drawing one node, measuring text
#include "engine/render/CanvasRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>

#include "engine/core/Log.h"
#include "engine/render/FontCache.h"
#include "engine/render/Letterbox.h"
#include "engine/resource/Localization.h"
#include "engine/resource/Resources.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {
constexpr Color kBarColor{0.02f, 0.02f, 0.03f, 1};
// Use compares the pending count before a shape is added, so a batch can end slightly above this:
// quads stop at 8196 vertices.
constexpr std::size_t kMaxBatchVertices = 8192;

Color WithAlpha(Color c, float a) {
    c.a *= a;
    return c;
}
}  // namespace

namespace {
// The first* fields are offsets into the frame's shared lists. The indices inside a batch count
// from its own firstVertex, not from the start of the list.
struct Batch {
    int texture;
    int firstVertex, vertexCount, firstIndex, indexCount;
    bool clipped = false;
    Rect clip;  // output pixels, while inside a clipping node
    // The clip rectangle counts only when clipped is set; on an unclipped batch its value has no
    // meaning.
    bool operator==(const Batch& o) const {
        return texture == o.texture && firstVertex == o.firstVertex && vertexCount == o.vertexCount &&
               firstIndex == o.firstIndex && indexCount == o.indexCount && clipped == o.clipped &&
               (!clipped ||
                (clip.x == o.clip.x && clip.y == o.clip.y && clip.w == o.clip.w && clip.h == o.clip.h));
    }
};

// The whole frame as it goes to the backend: batches into shared vertex and index lists.
struct FrameList {
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    std::vector<Batch> batches;
    Color clear;
    int width = 0, height = 0;
    // Leaves the clear colour and the size alone; Draw sets those itself for each frame.
    void Clear() {
        vertices.clear();
        indices.clear();
        batches.clear();
    }
    // The vertex counts must match before memcmp runs, or it would read past the shorter list.
    // Comparing bytes is stricter than comparing floats, and a needless mismatch costs only one
    // redraw.
    bool operator==(const FrameList& o) const {
        return clear == o.clear && width == o.width && height == o.height && batches == o.batches &&
               indices == o.indices && vertices.size() == o.vertices.size() &&
               std::memcmp(vertices.data(), o.vertices.data(), vertices.size() * sizeof(Vertex)) == 0;
    }
};

// vertices and indices hold the geometry still waiting under `texture`; Flush moves it into `list`
// as one batch. `last` is the list most recently sent to the backend, which Draw compares with the
// new one.
struct FrameData {
    Letterbox box;
    Vec2 canvas;
    int texture = -1;
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    FrameList list, last;
    // The node being drawn: own space → output pixels.
    Affine world;
    std::optional<Rect> clip;  // output pixels, while inside a clipping node
    bool upright = true;       // no rotation or mirroring: quads snap to whole output pixels
    Vec2 ToOutput(Vec2 local) const { return box.ToOutput(world.Apply(local), canvas); }
    // Quad corners of upright nodes land on pixel edges, so neighbouring quads (the nine
    // parts of a slice) share their edges exactly and leave no seam.
    Vec2 Corner(Vec2 local) const {
        // Two quads that share an edge at x = 10.4 both round it to 10. Rounding a position and a
        // width separately could leave a gap or an overlap.
        Vec2 p = ToOutput(local);
        return upright ? Vec2{std::round(p.x), std::round(p.y)} : p;
    }
};
}  // namespace

// Frame is private to CanvasRenderer, so the helpers in this file take its base FrameData instead.
struct CanvasRenderer::Frame : FrameData {};

// The backend, resources and localization are kept by reference and must outlive the renderer. The
// font cache is built on the same backend and resources.
CanvasRenderer::CanvasRenderer(RenderBackend& backend, const Resources& resources,
                               const Localization& localization)
    : m_backend(backend),
      m_resources(resources),
      m_localization(localization),
      m_fonts(std::make_unique<FontCache>(backend, resources)),
      m_frame(std::make_unique<Frame>()) {}

// Runs before the members are destroyed, so the backend must still be alive here and also
// afterwards, while the font cache gives back its own textures. Id 0 marks an entry that owns no
// texture.
CanvasRenderer::~CanvasRenderer() {
    for (auto& [path, tex] : m_textures)
        if (tex.id != 0) m_backend.DestroyTexture(tex.id);
}

// Failures are cached too, as id 0, so a missing or broken file is looked up and logged once
// rather than every frame. An empty path means a plain coloured quad and is not logged.
TextureInfo CanvasRenderer::Texture(const std::string& path) {
    if (path.empty()) return {};
    auto it = m_textures.find(path);
    if (it != m_textures.end()) return it->second;
    TextureInfo tex;
    if (auto file = m_resources.TexturePath(path)) {
        tex = m_backend.LoadTexture(*file);
        if (tex.id == 0)
            Log::Warning("texture " + file->string() + " cannot be decoded; drawn as a plain quad");
    } else {
        Log::Warning("texture " + path + " is missing; drawn as a plain quad");
    }
    m_textures[path] = tex;
    return tex;
}

namespace {

// Image and text geometry of one node, in the node's own space (y up).
class NodePainter {
  public:
    // The painter keeps no geometry of its own; everything pending sits in FrameData. That is why
    // a fresh painter per node can go on filling the batch the previous node began.
    NodePainter(FrameData& frame, RenderBackend& backend, int& quads)
        : m_f(frame), m_backend(backend), m_quads(quads) {}

    // Call this before taking the base index of a new shape: a flush empties the pending vertices,
    // and a base read earlier would point past them.
    void Use(int texture) {
        if (texture != m_f.texture || m_f.vertices.size() > kMaxBatchVertices) {
            Flush();
            m_f.texture = texture;
        }
    }
    void Flush() {
        if (!m_f.indices.empty()) {
            FrameList& l = m_f.list;
            // The batch takes the clip in force at the moment of flushing, not the one from when
            // its quads were added. Whoever changes the clip must flush first.
            l.batches.push_back({std::max(0, m_f.texture), int(l.vertices.size()), int(m_f.vertices.size()),
                                 int(l.indices.size()), int(m_f.indices.size()), m_f.clip.has_value(),
                                 m_f.clip.value_or(Rect{})});
            l.vertices.insert(l.vertices.end(), m_f.vertices.begin(), m_f.vertices.end());
            l.indices.insert(l.indices.end(), m_f.indices.begin(), m_f.indices.end());
        }
        m_f.vertices.clear();
        m_f.indices.clear();
    }

    // A quad from local (x0, y0)-(x1, y1) with texture coordinates u0..u1 left to right
    // and v0 at the top, v1 at the bottom.
    void Quad(int texture, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
              Color c) {
        // Drops empty and inverted rectangles, so a fill of 0 or a slice without a border adds no
        // geometry.
        if (x1 <= x0 || y1 <= y0) return;
        Use(texture);
        int base = int(m_f.vertices.size());
        // Local y points up while v runs down the picture, so the upper edge y1 takes v0. The two
        // triangles share the diagonal from the first corner to the third.
        m_f.vertices.push_back({m_f.Corner({x0, y1}), {u0, v0}, c});
        m_f.vertices.push_back({m_f.Corner({x1, y1}), {u1, v0}, c});
        m_f.vertices.push_back({m_f.Corner({x1, y0}), {u1, v1}, c});
        m_f.vertices.push_back({m_f.Corner({x0, y0}), {u0, v1}, c});
        for (int i : {0, 1, 2, 0, 2, 3}) m_f.indices.push_back(base + i);
        ++m_quads;
    }

    // A quad already in output pixels (unrotated text, snapped to whole pixels).
    void OutputQuad(int texture, float x, float y, float w, float h, Color c) {
        Use(texture);
        int base = int(m_f.vertices.size());
        m_f.vertices.push_back({{x, y}, {0, 0}, c});
        m_f.vertices.push_back({{x + w, y}, {1, 0}, c});
        m_f.vertices.push_back({{x + w, y + h}, {1, 1}, c});
        m_f.vertices.push_back({{x, y + h}, {0, 1}, c});
        for (int i : {0, 1, 2, 0, 2, 3}) m_f.indices.push_back(base + i);
        ++m_quads;
    }

    // The rectangle is fitted to the picture's aspect first, then the fill is applied. Slicing is
    // reached only with Fill::None, so a filled image is never sliced.
    void Image(const engine::Image& img, Rect r, TextureInfo tex, Color c) {
        if (tex.id != 0 && img.preserveAspect && tex.width > 0 && tex.height > 0 && r.w > 0 && r.h > 0) {
            // A square texture in a 200 by 100 rect has ta = 1 against 2 for the rect, so the
            // width becomes 100 and x moves by 50 to centre it.
            float ta = float(tex.width) / float(tex.height);
            if (r.w / r.h > ta) {
                float w = r.h * ta;
                r.x += (r.w - w) / 2;
                r.w = w;
            } else {
                float h = r.w / ta;
                r.y += (r.h - h) / 2;
                r.h = h;
            }
        }
        float amount = Clamp01(img.fillAmount);
        switch (img.fill) {
            case Image::Fill::Horizontal:
                // The texture coordinates are cut together with the quad, so the picture is
                // uncovered rather than squeezed. An amount of 0.25 from the end on a 200 wide
                // rect draws x 150 to 200 with u 0.75 to 1.
                if (img.fillFromEnd)
                    Quad(tex.id, r.x + r.w * (1 - amount), r.y, r.x + r.w, r.y + r.h, 1 - amount, 0, 1, 1, c);
                else
                    Quad(tex.id, r.x, r.y, r.x + r.w * amount, r.y + r.h, 0, 0, amount, 1, c);
                return;
            case Image::Fill::Vertical:
                // Without fillFromEnd the fill rises from the bottom. Since v grows downwards, the
                // lowest quarter of the picture is v 0.75 to 1.
                if (img.fillFromEnd)
                    Quad(tex.id, r.x, r.y + r.h * (1 - amount), r.x + r.w, r.y + r.h, 0, 0, 1, amount, c);
                else
                    Quad(tex.id, r.x, r.y, r.x + r.w, r.y + r.h * amount, 0, 1 - amount, 1, 1, c);
                return;
            case Image::Fill::Radial360:
                Radial(tex.id, r, amount, !img.fillFromEnd, c);
                return;
            case Image::Fill::None:
                break;
        }
        // Slicing divides by the texture's size, so an image without a usable texture falls
        // through to the plain quad.
        if (img.sliced && tex.id != 0 && tex.width > 0 && tex.height > 0)
            Sliced(img, r, tex, c);
        else
            Quad(tex.id, r.x, r.y, r.x + r.w, r.y + r.h, 0, 0, 1, 1, c);
    }

  private:
    // Nine quads: corners keep their size, edges stretch one way, the centre both.
    void Sliced(const engine::Image& img, Rect r, TextureInfo tex, Color c) {
        // The borders are in texture pixels, ordered left, top, right, bottom. sliceScale turns
        // them into local units, and a scale of zero or less counts as 1.
        float s = img.sliceScale > 0 ? img.sliceScale : 1.0f;
        float L = std::max(0.0f, img.slice[0]), T = std::max(0.0f, img.slice[1]);
        float R = std::max(0.0f, img.slice[2]), B = std::max(0.0f, img.slice[3]);
        float l = L * s, t = T * s, rr = R * s, b = B * s;
        // A rect smaller than its borders shrinks the borders, never overlaps them.
        if (l + rr > r.w && l + rr > 0) {
            // Both borders shrink by the same factor and keep their proportion: 30 and 30 in a
            // rect 40 wide become 20 and 20, which leaves nothing for the middle column.
            float k = r.w / (l + rr);
            l *= k;
            rr *= k;
        }
        if (t + b > r.h && t + b > 0) {
            float k = r.h / (t + b);
            t *= k;
            b *= k;
        }
        float xs[4] = {r.x, r.x + l, r.x + r.w - rr, r.x + r.w};
        float ys[4] = {r.y, r.y + b, r.y + r.h - t, r.y + r.h};  // bottom to top
        float tw = float(tex.width), th = float(tex.height);
        // Texture coordinates come from the unscaled borders, so sliceScale and the shrinking
        // above change only the size on screen. A left border of 16 in a texture 64 wide ends at u
        // = 0.25.
        float us[4] = {0, std::min(1.0f, L / tw), std::max(0.0f, 1 - R / tw), 1};
        float vs[4] = {1, std::max(0.0f, 1 - B / th), std::min(1.0f, T / th), 0};  // bottom to top
        // Rows run from the bottom up, so the top of row j is ys[j + 1] and vs[j + 1]. Quad skips
        // the parts that have no area.
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                Quad(tex.id, xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j + 1], us[i + 1], vs[j], c);
    }

    // A fan from the centre, starting at the top, covering `amount` of the turn.
    void Radial(int texture, Rect r, float amount, bool clockwise, Color c) {
        if (amount <= 0 || r.w <= 0 || r.h <= 0) return;
        const float full = 2 * std::numbers::pi_v<float>;
        float sweep = amount * full;
        float hw = r.w / 2, hh = r.h / 2;
        Vec2 centre{r.x + hw, r.y + hh};
        // Angles (clockwise from the top) where the boundary turns a corner.
        float a = std::atan2(hw, hh);
        // The fan needs a vertex at each corner it passes, otherwise a triangle would cut straight
        // across it. In a square, a is 45 degrees and the corners lie at 45, 135, 225 and 315.
        float corners[4] = {a, std::numbers::pi_v<float> - a, std::numbers::pi_v<float> + a, full - a};
        std::vector<float> angles{0};
        // Half a turn in a square gives 0, 45, 135 and 180 degrees, so three triangles. A corner
        // exactly at the sweep is left to the push below, which avoids a duplicate.
        for (float k : corners)
            if (k < sweep) angles.push_back(k);
        angles.push_back(sweep);
        auto boundary = [&](float th) {
            // Turning the other way only mirrors x. The rectangle is symmetric about its centre,
            // so the same corner angles serve both directions.
            float dx = std::sin(th) * (clockwise ? 1.0f : -1.0f), dy = std::cos(th);
            // The distance along the ray to the vertical and to the horizontal side; the nearer
            // one is the edge. A ray almost parallel to a side gets a huge distance instead of a
            // division by zero.
            float tx = std::abs(dx) > 1e-6f ? hw / std::abs(dx) : 1e30f;
            float ty = std::abs(dy) > 1e-6f ? hh / std::abs(dy) : 1e30f;
            float t = std::min(tx, ty);
            return Vec2{centre.x + dx * t, centre.y + dy * t};
        };
        // Taken from the position in the rect, so the picture stays still while the sweep uncovers
        // it.
        auto uv = [&](Vec2 p) { return Vec2{(p.x - r.x) / r.w, 1 - (p.y - r.y) / r.h}; };
        Use(texture);
        int base = int(m_f.vertices.size());
        m_f.vertices.push_back({m_f.ToOutput(centre), uv(centre), c});
        for (float th : angles) {
            Vec2 p = boundary(th);
            // Uses ToOutput, not Corner: rounding the rim to whole pixels would make the sweep's
            // edge jump as the amount changes.
            m_f.vertices.push_back({m_f.ToOutput(p), uv(p), c});
        }
        for (std::size_t i = 1; i < angles.size(); ++i) {
            m_f.indices.push_back(base);
            m_f.indices.push_back(base + int(i));
            m_f.indices.push_back(base + int(i) + 1);
        }
        // The whole fan counts as one quad, however many triangles it has.
        ++m_quads;
    }

    FrameData& m_f;
    RenderBackend& m_backend;
    int& m_quads;
};

// A text inside its node's rect, rendered at the output's pixel size so it stays crisp
// at any window size; one line shrinks to the rect's width rather than spill out.
void DrawText(const Text& text, Rect r, float opacity, const FrameData& f, NodePainter& paint,
              FontCache& fonts, const Localization& localization) {
    // str is a view into this string, so it has to live until the last font request below.
    const std::string localized = localization.Shown(text.term, text.args, text.text);
    std::string_view str = localized;
    if (str.empty()) return;
    const Affine& m = f.world;
    // These are the lengths of the node's axes, not single matrix entries, so a rotated text gets
    // the same pixel size as an upright one.
    float sx = std::sqrt(m.a * m.a + m.b * m.b) * f.box.scale;  // output pixels per local unit
    float sy = std::sqrt(m.c * m.c + m.d * m.d) * f.box.scale;
    if (sx <= 1e-4f || sy <= 1e-4f) return;
    // The vertical scale alone sets the font size: 30 units at a scale of 1.5 are rendered at 45
    // pixels.
    int pixelSize = int(std::lround(text.size * sy));
    if (pixelSize < 1) return;
    float rectWidth = r.w * sx;
    // About 7% of the font size and at least one pixel: 3 at 40 pixels, 1 at 10. It is worked out
    // again whenever the size changes.
    auto outlineOf = [&](int px) { return text.outline ? std::max(1, int(std::lround(px * 0.07f))) : 0; };
    TextRequest req;
    req.font = text.font;
    req.text = str;
    // 0, 1 and 2 are left, centre and right, as the font cache reads them when it places wrapped
    // lines.
    req.align = text.align == Text::Align::Left ? 0 : text.align == Text::Align::Right ? 2 : 1;
    // The outline adds its width on both sides, so the lines are wrapped narrower by that much.
    // The next line keeps a wrapped request at 1 or more, because 0 asks for no wrapping.
    req.wrapWidth = text.wrap ? std::max(1, int(rectWidth)) - 2 * outlineOf(pixelSize) : 0;
    req.wrapWidth = text.wrap ? std::max(1, req.wrapWidth) : 0;
    req.pixelSize = pixelSize;
    req.language = localization.Language();
    TextureInfo fill = fonts.Get(req);
    if (fill.id == 0) return;
    if (text.wrap && r.h > 0) {
        // Wrapped text taller than its rect gets smaller until its lines fit.
        const float rectHeight = r.h * sy;
        for (int tries = 0; tries < 8; ++tries) {
            const float tall = float(fill.height + 2 * outlineOf(pixelSize));
            if (tall <= rectHeight) break;
            // Smaller text also fits more on each line, so its height falls roughly with the
            // square of the size, hence the root. Text 400 tall in a rect of 100 goes from 40
            // pixels to 20. The minimum with pixelSize - 1 makes each try smaller than the last.
            int smaller =
                std::min(pixelSize - 1, int(std::floor(float(pixelSize) * std::sqrt(rectHeight / tall))));
            if (smaller < 1) break;
            req.pixelSize = pixelSize = smaller;
            req.wrapWidth = std::max(1, std::max(1, int(rectWidth)) - 2 * outlineOf(pixelSize));
            TextureInfo again = fonts.Get(req);
            if (again.id == 0) break;
            fill = again;
        }
    }
    if (!text.wrap && rectWidth > 0) {
        float wide = float(fill.width + 2 * outlineOf(pixelSize));
        if (wide > rectWidth) {
            // The width of one line is close to proportional to the font size: 300 pixels in a
            // rect of 200 takes size 30 down to 20.
            int smaller = int(std::floor(float(pixelSize) * rectWidth / wide));
            if (smaller >= 1 && smaller < pixelSize) {
                req.pixelSize = pixelSize = smaller;
                TextureInfo again = fonts.Get(req);
                if (again.id != 0) fill = again;
            }
        }
    }
    int outlinePx = outlineOf(pixelSize);
    TextureInfo outline;
    if (outlinePx > 0) {
        // The outline is a second picture behind the fill. Copying the request after the size is
        // settled gives both the same font size and line breaks.
        TextRequest o = req;
        o.outline = outlinePx;
        outline = fonts.Get(o);
    }
    float boxW = float(outline.id ? outline.width : fill.width);
    float boxH = float(outline.id ? outline.height : fill.height);
    // Whatever is still too wide (a single long word) is scaled down as a picture.
    float k = (!text.wrap && rectWidth > 0 && boxW > rectWidth) ? rectWidth / boxW : 1.0f;
    // The pictures are measured in output pixels; dividing by the axis scales brings the box back
    // to local units, where the alignment is done.
    float wl = boxW * k / sx, hl = boxH * k / sy;  // the box in local units
    float x = text.align == Text::Align::Left    ? r.x
              : text.align == Text::Align::Right ? r.x + r.w - wl
                                                 : r.x + (r.w - wl) / 2;
    float y = r.y + (r.h - hl) / 2;
    Color fillColor = WithAlpha(text.color, opacity);
    // The outline also takes the text colour's own alpha, so fading the text through its colour
    // fades both together.
    Color outlineColor = WithAlpha(text.outlineColor, opacity * text.color.a);
    float fw = float(fill.width) * k / sx, fh = float(fill.height) * k / sy;
    float fx = x + (wl - fw) / 2, fy = y + (hl - fh) / 2;

    // The exact comparison works because k is set to the literal 1 unless the picture had to
    // shrink.
    if (f.upright && k == 1.0f) {
        // Whole output pixels, one texel a pixel.
        Vec2 tl = f.ToOutput({x, y + hl});
        // Only the box's corner is rounded from the node's position, and both pictures are placed
        // from it. Rounding each on its own could shift the fill by a pixel against its outline
        // while the node moves.
        float ox = std::round(tl.x), oy = std::round(tl.y);
        if (outline.id) paint.OutputQuad(outline.id, ox, oy, boxW, boxH, outlineColor);
        float dx = std::round((boxW - float(fill.width)) / 2),
              dy = std::round((boxH - float(fill.height)) / 2);
        paint.OutputQuad(fill.id, ox + dx, oy + dy, float(fill.width), float(fill.height), fillColor);
        return;
    }
    // Rotated, mirrored or shrunk text goes through the node's matrix like an image, with the
    // outline first so the fill covers it.
    if (outline.id) paint.Quad(outline.id, x, y, x + wl, y + hl, 0, 0, 1, 1, outlineColor);
    paint.Quad(fill.id, fx, fy, fx + fw, fy + fh, 0, 0, 1, 1, fillColor);
}

}  // namespace

// Follows the steps of DrawText with one pixel per local unit. The outline ratio, wrap width and
// shrink loop must change in both places together, or the box will no longer match what is drawn.
// Empty text gives a box of no size at the rect's centre.
Rect CanvasRenderer::TextBox(const Text& text, Rect r) {
    const std::string str = m_localization.Shown(text.term, text.args, text.text);
    const int pixelSize = int(std::lround(text.size));
    if (str.empty() || pixelSize < 1) return {r.x + r.w / 2, r.y + r.h / 2, 0, 0};
    const int outline = text.outline ? std::max(1, int(std::lround(pixelSize * 0.07f))) : 0;
    TextRequest req;
    req.font = text.font;
    req.text = str;
    req.pixelSize = pixelSize;
    req.align = text.align == Text::Align::Left ? 0 : text.align == Text::Align::Right ? 2 : 1;
    req.wrapWidth = text.wrap ? std::max(1, std::max(1, int(r.w)) - 2 * outline) : 0;
    req.language = m_localization.Language();
    TextureInfo fill = m_fonts->Get(req);
    int px = pixelSize, line = outline;
    if (text.wrap && r.h > 0) {
        for (int tries = 0; tries < 8 && float(fill.height + 2 * line) > r.h; ++tries) {
            const int smaller =
                std::min(px - 1, int(std::floor(float(px) * std::sqrt(r.h / float(fill.height + 2 * line)))));
            if (smaller < 1) break;
            req.pixelSize = px = smaller;
            line = text.outline ? std::max(1, int(std::lround(px * 0.07f))) : 0;
            req.wrapWidth = std::max(1, std::max(1, int(r.w)) - 2 * line);
            TextureInfo again = m_fonts->Get(req);
            if (again.id == 0) break;
            fill = again;
        }
    }
    float w = float(fill.width + 2 * line), h = float(fill.height + 2 * line);
    // One line is shrunk by arithmetic instead of being rendered again: 300 by 40 in a rect 200
    // wide becomes 200 by about 26.7.
    if (!text.wrap && r.w > 0 && w > r.w) {
        h *= r.w / w;
        w = r.w;
    }
    const float x = text.align == Text::Align::Left    ? r.x
                    : text.align == Text::Align::Right ? r.x + r.w - w
                                                       : r.x + (r.w - w) / 2;
    return {x, r.y + (r.h - h) / 2, w, h};
}

std::vector<char32_t> CanvasRenderer::MissingGlyphs(const Text& text) {
    return m_fonts->MissingGlyphs(text.font, m_localization.Language(),
                                  m_localization.Shown(text.term, text.args, text.text));
}

// Works in two passes: the tree and the bars become f.list first, and only a list that differs
// from the last one is replayed to the backend. No triangles are sent during the walk.
bool CanvasRenderer::Draw(const std::vector<Node*>& roots, Vec2 canvasSize, Color clear) {
    Frame& f = *m_frame;
    m_quads = 0;
    m_canvas = canvasSize;
    f.canvas = canvasSize;
    Vec2 out{float(m_backend.Width()), float(m_backend.Height())};
    f.box = Letterbox::Fit(canvasSize, out);
    m_backend.SetPictureScale(f.box.scale);
    // No real texture is -1, so the first Use of the frame begins a batch of its own instead of
    // joining one from the frame before.
    f.texture = -1;
    f.vertices.clear();
    f.indices.clear();
    f.clip.reset();
    f.list.Clear();
    f.list.clear = clear;
    f.list.width = m_backend.Width();
    f.list.height = m_backend.Height();

    for (Node* root : roots)
        if (root) DrawNode(*root, 1.0f);

    // Bars over whatever spilled outside the canvas.
    float x0 = f.box.offset.x, y0 = f.box.offset.y;
    // With x0 at 230, a scale of 1 and a canvas 540 wide, x1 is 770; in an output 1000 wide the
    // side bars cover 0 to 230 and 770 to 1000.
    float x1 = x0 + canvasSize.x * f.box.scale, y1 = y0 + canvasSize.y * f.box.scale;
    NodePainter paint(f, m_backend, m_quads);
    // Saved here and put back after the flush, so the bars do not show up in QuadsLastFrame.
    const int quads = m_quads;
    auto bar = [&](float ax, float ay, float bx, float by) {
        // Strips thinner than half a pixel are leftovers of the scaling and not worth a quad.
        if (bx - ax < 0.5f || by - ay < 0.5f) return;
        paint.OutputQuad(0, ax, ay, bx - ax, by - ay, kBarColor);
    };
    bar(0, 0, out.x, y0);
    bar(0, y1, out.x, out.y);
    bar(0, y0, x0, y1);
    bar(x1, y0, out.x, y1);
    paint.Flush();
    m_quads = quads;

    // The same frame as the last one is not drawn again.
    if (!m_invalid && f.list == f.last) return false;
    // m_invalid starts out true, so the first frame is sent even if its list is empty. Returning
    // early leaves `last` as it was, still matching what is on screen.
    m_invalid = false;
    m_backend.BeginFrame(clear);
    m_backend.SetClip(nullptr);
    // Tracks what the backend was last told, so SetClip is called only when the clip changes
    // between batches.
    bool clipped = false;  // the clip in force
    Rect clip;
    for (const Batch& b : f.list.batches) {
        const bool same =
            b.clip.x == clip.x && b.clip.y == clip.y && b.clip.w == clip.w && b.clip.h == clip.h;
        if (b.clipped != clipped || (b.clipped && !same)) {
            m_backend.SetClip(b.clipped ? &b.clip : nullptr);
            clipped = b.clipped;
            clip = b.clip;
        }
        m_backend.DrawTriangles(b.texture, f.list.vertices.data() + b.firstVertex, b.vertexCount,
                                f.list.indices.data() + b.firstIndex, b.indexCount);
    }
    m_backend.EndFrame();
    // The drawn list becomes the one to compare with, and the old list's memory is reused by the
    // next frame.
    std::swap(f.list, f.last);
    return true;
}

void CanvasRenderer::Invalidate() {
    m_invalid = true;
    m_backend.Invalidate();
}

// Draws a node's image, then its text, then its children in order, so later nodes cover earlier
// ones. An inactive, dying or practically invisible node takes its whole subtree with it.
void CanvasRenderer::DrawNode(const Node& node, float parentOpacity) {
    if (!node.ActiveSelf() || node.IsPendingDestroy()) return;
    float opacity = parentOpacity * node.opacity;
    if (opacity <= 0.001f) return;
    Frame& f = *m_frame;
    // Shared by the whole walk and overwritten by each child. Whatever needs this node's matrix,
    // such as the clip corners below, must be worked out before the children are drawn.
    f.world = node.WorldMatrix();
    // A negative a or d means mirroring; such nodes and rotated ones skip the pixel snapping.
    f.upright = std::abs(f.world.b) < 1e-6f && std::abs(f.world.c) < 1e-6f && f.world.a > 0 && f.world.d > 0;
    NodePainter paint(f, m_backend, m_quads);
    Rect r = node.LocalRect();

    if (const Image* img = node.GetImage()) {
        Color c = WithAlpha(img->color, opacity);
        // A transparent image is left out before Texture is called, so its file is not loaded
        // either.
        if (c.a > 0.001f) paint.Image(*img, r, Texture(img->texture), c);
    }
    if (const Text* text = node.GetText()) DrawText(*text, r, opacity, f, paint, *m_fonts, m_localization);

    if (!node.clipChildren) {
        for (const auto& child : node.Children()) DrawNode(*child, opacity);
        return;
    }
    // Children inside this node's rectangle only (its bounds in output pixels).
    Vec2 c[4] = {f.ToOutput({r.x, r.y}), f.ToOutput({r.x + r.w, r.y}), f.ToOutput({r.x, r.y + r.h}),
                 f.ToOutput({r.x + r.w, r.y + r.h})};
    // The clip is an axis-aligned box, so for a rotated node it is the bounds of its corners and
    // larger than the node itself.
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vec2& p : c) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    std::optional<Rect> outer = f.clip;
    // Nested clips intersect: an outer span of 0 to 100 and an inner one of 50 to 150 leave 50 to
    // 100.
    if (outer) {
        x0 = std::max(x0, outer->x), y0 = std::max(y0, outer->y);
        x1 = std::min(x1, outer->x + outer->w), y1 = std::min(y1, outer->y + outer->h);
    }
    // Clips that do not meet would give a negative size; clamped to zero, they make the test below
    // skip the children.
    Rect inner{std::round(x0), std::round(y0), std::max(0.0f, std::round(x1) - std::round(x0)),
               std::max(0.0f, std::round(y1) - std::round(y0))};
    // The pending geometry still belongs to the outer clip, and Flush stamps whatever clip is set,
    // so it has to go out before the change.
    paint.Flush();
    f.clip = inner;
    if (inner.w > 0 && inner.h > 0)
        for (const auto& child : node.Children()) DrawNode(*child, opacity);
    // The children's last geometry must leave while the inner clip is still set. Only then does
    // the outer one return for the siblings that follow.
    NodePainter(f, m_backend, m_quads).Flush();
    f.clip = outer;
}

float CanvasRenderer::MeasureText(const std::string& font, float size, std::string_view text) {
    // Measured at a large pixel size and scaled, so small sizes keep their proportions.
    const int px = 64;
    int w = m_fonts->Measure(font, px, text, m_localization.Language());
    // A text 320 pixels wide at 64 is 100 units wide at size 20.
    return float(w) * size / float(px);
}

}  // namespace engine
