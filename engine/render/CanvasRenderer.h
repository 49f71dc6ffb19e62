// Turns the node tree into textured triangles for a render backend: images (plain,
// nine-sliced, filled, tinted), texts (through the font cache, localised by term)
// and opacity that multiplies down the tree, in draw order.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderBackend.h"

namespace engine {

class Node;
class Resources;
class Localization;
class FontCache;
struct Text;

class CanvasRenderer {
  public:
    CanvasRenderer(RenderBackend& backend, const Resources& resources, const Localization& localization);
    ~CanvasRenderer();

    // Draws the roots in order (later roots on top) with the canvas letterboxed into
    // the backend's output. A frame that would be exactly the last one drawn is not sent
    // to the backend again: false then.
    bool Draw(const std::vector<Node*>& roots, Vec2 canvasSize, Color clear);
    // The next frame is drawn in full, changed or not (the window's pixels were lost).
    void Invalidate();
    // The texture of a resource path (cached); id 0 when missing.
    TextureInfo Texture(const std::string& path);
    // The width of one line of text in design units at `size` (0 when no font opens).
    float MeasureText(const std::string& font, float size, std::string_view text);
    int QuadsLastFrame() const { return m_quads; }
    // The box a text takes in its node's rect, in the node's own units, laid out as the
    // renderer draws it at scale 1 (wrapped to the rect, or one line shrunk to its width).
    Rect TextBox(const Text& text, Rect rect);
    // The characters of a shown text that the font drawing it has no glyph for.
    std::vector<char32_t> MissingGlyphs(const Text& text);
    RenderBackend& Backend() { return m_backend; }

  private:
    struct Frame;  // per-frame state: the letterbox and the triangles waiting to be drawn
    void DrawNode(const Node& node, float parentOpacity);
    RenderBackend& m_backend;
    const Resources& m_resources;
    const Localization& m_localization;
    std::unique_ptr<FontCache> m_fonts;
    std::map<std::string, TextureInfo> m_textures;
    int m_quads = 0;
    bool m_invalid = true;
    Vec2 m_canvas;
    std::unique_ptr<Frame> m_frame;
};

}  // namespace engine
