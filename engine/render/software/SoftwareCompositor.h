// The software compositor behind the offscreen backend and the window's software path:
// draws what the canvas renderer sends (axis-aligned, scaled, tinted textured quads and
// texts; triangles for fans and rotated images) into a frame buffer through pixman.
// Textures are kept premultiplied; a quad drawn at another size than its texture's is
// scaled once into a bounded cache; opaque quads are copied without blending. The last
// frame's draw list is kept, and only the regions where this frame's list differs are
// redrawn (the damage), so an unchanged screen costs a comparison.
#pragma once
#include <cstdint>
#include <filesystem>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/RenderBackend.h"

struct SDL_Surface;
typedef union pixman_image pixman_image_t;

namespace engine {

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

class SoftwareCompositor {
  public:
    static constexpr std::size_t kDefaultCacheBytes = std::size_t(64) << 20;

    explicit SoftwareCompositor(std::size_t cacheBytes = kDefaultCacheBytes);
    ~SoftwareCompositor();
    SoftwareCompositor(const SoftwareCompositor&) = delete;
    SoftwareCompositor& operator=(const SoftwareCompositor&) = delete;

    // Pictures loaded from files after this are kept at `scale` times their size when that
    // is well below 1 (a window smaller than the canvas): drawn at their own size they are
    // then copied unscaled, and hold a quarter of the memory at half size. Their TextureInfo
    // keeps the file's size; texture coordinates are relative, so drawing is unchanged.
    void SetLoadScale(float scale) { m_loadScale = scale; }
    TextureInfo LoadTexture(const std::filesystem::path& file);
    TextureInfo CreateTexture(SDL_Surface* surface);
    void DestroyTexture(int id);

    // A frame of this size: the draw calls are recorded and drawn by End.
    void Begin(int width, int height, Color clear);
    void DrawTriangles(int texture, const Vertex* vertices, int vertexCount, const int* indices,
                       int indexCount);
    // Later draws only inside this rectangle of output pixels (nullptr: anywhere).
    void SetClip(const Rect* outputPixels);
    // Draws what changed since the last frame; returns the bounds of the redrawn area
    // (empty when nothing on screen changed).
    PixelRect End();
    // The next frame is drawn in full (the frame buffer's pixels were lost or read out).
    void Invalidate() { m_full = true; }

    int Width() const { return m_w; }
    int Height() const { return m_h; }
    // Premultiplied ARGB (SDL_PIXELFORMAT_ARGB8888); opaque once a frame is drawn.
    const std::uint32_t* Pixels() const { return m_pixels.data(); }
    int Pitch() const { return m_w * 4; }
    bool SavePng(const std::filesystem::path& file) const;

    int CallsLastFrame() const { return m_lastCalls; }
    std::size_t CacheBytes() const { return m_cacheBytes; }

    // One draw: an axis-aligned quad or a list of triangles, in output pixels.
    struct Command {
        bool rect = true;
        int texture = 0;
        Color color;
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // rect: output pixels
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // rect: texture coordinates at (x0,y0) and (x1,y1)
        std::vector<Vertex> triangles;         // triangles: three vertices each
        bool clipped = false;
        int cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;  // the clip it is drawn in, when clipped
        int bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;  // pixels it may touch
        std::uint64_t hash = 0;
        bool operator==(const Command& o) const;
    };

  private:
    struct Texture;
    struct Scaled;
    struct ScaledKey {
        int texture;
        float sx0, sy0, sx1, sy1;
        int w, h;
        std::uint32_t tint;
        bool operator==(const ScaledKey&) const = default;
    };
    struct ScaledKeyHash {
        std::size_t operator()(const ScaledKey& k) const;
    };

    void Record(Command c);
    void Draw(const Command& c);
    void DrawRect(const Command& c);
    void DrawTriangleList(const Command& c);
    Texture* Find(int id);
    // The texture's part (sx0, sy0)-(sx1, sy1) at w x h pixels, tinted; cached.
    Scaled* ScaledPart(int id, Texture& tex, float sx0, float sy0, float sx1, float sy1, int w, int h,
                       std::uint32_t tint);
    TextureInfo Adopt(SDL_Surface* argb);
    // Replaces the texture's pixels by the same picture at w x h; false when it cannot.
    bool Shrink(Texture& tex, int w, int h);

    std::unordered_map<int, std::unique_ptr<Texture>> m_textures;
    int m_nextId = 1;
    float m_loadScale = 1;

    using ScaledList = std::list<std::pair<ScaledKey, std::unique_ptr<Scaled>>>;
    ScaledList m_lru;  // most recent first
    std::unordered_map<ScaledKey, ScaledList::iterator, ScaledKeyHash> m_scaled;
    std::size_t m_cacheLimit;
    std::size_t m_cacheBytes = 0;

    std::vector<std::uint32_t> m_pixels;
    pixman_image_t* m_target = nullptr;
    int m_w = 0, m_h = 0;
    Color m_clear;
    Color m_lastClear{-1, -1, -1, -1};
    bool m_full = true;
    bool m_clipped = false;
    int m_clip[4] = {0, 0, 0, 0};
    std::vector<Command> m_frame, m_last;
    int m_lastCalls = 0, m_calls = 0;
};

}  // namespace engine
