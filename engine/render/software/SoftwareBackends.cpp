// The backends drawn by the software compositor: an offscreen frame for screenshots and
// headless pictures, and a window shown through its own surface (no GPU needed). The
// window copies only the redrawn area to the screen, and nothing when nothing changed.
#include "engine/render/software/SoftwareBackends.h"

#include <SDL.h>

#include <algorithm>
#include <utility>

#include "engine/core/Log.h"
#include "engine/render/software/SoftwareCompositor.h"

namespace engine::software {
namespace {

// Adapts the software compositor to the render backend interface, for an offscreen frame and for a
// window. The shared base forwards textures, triangles and the clip to the compositor it holds,
// and the two concrete backends add the frame's size and what happens at its end. A frame runs
// BeginFrame, then the draws, then EndFrame, where the compositor returns the rectangle it redrew.
// The window backend copies that rectangle to the window's surface, while the offscreen one leaves
// the pixels in the compositor for SavePng.
class CompositorBackend : public RenderBackend {
  public:
    TextureInfo LoadTexture(const std::filesystem::path& file) override { return m_c.LoadTexture(file); }
    TextureInfo CreateTexture(SDL_Surface* surface) override { return m_c.CreateTexture(surface); }
    void DestroyTexture(int id) override { m_c.DestroyTexture(id); }
    void SetPictureScale(float outputPerUnit) override { m_c.SetLoadScale(outputPerUnit); }
    void DrawTriangles(int texture, const Vertex* vertices, int vertexCount, const int* indices,
                       int indexCount) override {
        m_c.DrawTriangles(texture, vertices, vertexCount, indices, indexCount);
    }
    void SetClip(const Rect* outputPixels) override { m_c.SetClip(outputPixels); }
    int DrawCallsLastFrame() const override { return m_c.CallsLastFrame(); }
    void Invalidate() override { m_c.Invalidate(); }

  protected:
    SoftwareCompositor m_c;
};

class OffscreenBackend final : public CompositorBackend {
  public:
    // Sizes below 1 become 1, so a request for 0 by -5 gives a 1 by 1 frame.
    OffscreenBackend(int w, int h) : m_w(std::max(1, w)), m_h(std::max(1, h)) {}
    const char* Name() const override { return "software"; }
    int Width() const override { return m_w; }
    int Height() const override { return m_h; }
    void BeginFrame(Color clear) override { m_c.Begin(m_w, m_h, clear); }
    void EndFrame() override { m_c.End(); }
    bool SavePng(const std::filesystem::path& file) override { return m_c.SavePng(file); }

  private:
    int m_w, m_h;
};

class SurfaceWindowBackend final : public CompositorBackend {
  public:
    explicit SurfaceWindowBackend(SDL_Window* window) : m_window(window) {
        // The surface itself, not one that SDL would show through an (OpenGL) renderer.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        // Fetched here already, so that Ok() can tell the factory whether the window can be shown
        // this way.
        UpdateSurface();
    }
    ~SurfaceWindowBackend() override {
        // The backend owns the window unless Release() gave it back, which leaves m_window null.
        if (m_window) SDL_DestroyWindow(m_window);
    }
    bool Ok() const { return m_surface != nullptr; }
    // Gives the window back (when it cannot be shown this way).
    SDL_Window* Release() { return std::exchange(m_window, nullptr); }
    const char* Name() const override { return "window (software)"; }
    int Width() const override { return m_w; }
    int Height() const override { return m_h; }
    void BeginFrame(Color clear) override {
        // Has to come before Begin: m_w and m_h must match the current surface when the compositor
        // sizes its frame.
        UpdateSurface();
        m_c.Begin(m_w, m_h, clear);
    }
    void EndFrame() override {
        PixelRect r = m_c.End();
        // An empty rectangle means nothing was redrawn, so the window keeps what it shows.
        if (!m_surface || r.w <= 0 || r.h <= 0) return;
        // Wraps the compositor's pixels without copying them, so freeing this surface below frees
        // only the wrapper.
        SDL_Surface* frame =
            SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(m_c.Pixels()), m_c.Width(),
                                               m_c.Height(), 32, m_c.Pitch(), SDL_PIXELFORMAT_ARGB8888);
        if (!frame) return;
        // A surface with an alpha channel blends by default; the finished frame has to replace the
        // old pixels.
        SDL_SetSurfaceBlendMode(frame, SDL_BLENDMODE_NONE);
        SDL_Rect rect{r.x, r.y, r.w, r.h};
        // The blit writes its clipped result back into the target rectangle, so it gets a copy and
        // rect stays intact for the update.
        SDL_Rect to = rect;
        SDL_BlitSurface(frame, &rect, m_surface, &to);
        SDL_FreeSurface(frame);
        SDL_UpdateWindowSurfaceRects(m_window, &rect, 1);
    }
    bool SavePng(const std::filesystem::path& file) override { return m_c.SavePng(file); }
    void Invalidate() override {
        UpdateSurface();
        m_c.Invalidate();
    }

  private:
    // The window's surface is replaced when the window changes size.
    void UpdateSurface() {
        int w = 0, h = 0;
        SDL_GetWindowSize(m_window, &w, &h);
        if (m_surface && w == m_w && h == m_h) return;
        m_surface = SDL_GetWindowSurface(m_window);
        if (!m_surface) {
            Log::Warning(std::string("no window surface: ") + SDL_GetError());
            return;
        }
        m_w = std::max(1, m_surface->w);
        m_h = std::max(1, m_surface->h);
        // A new surface holds nothing of the earlier frames, so copying only the changed area
        // would not fill it.
        m_c.Invalidate();
    }

    SDL_Window* m_window = nullptr;
    SDL_Surface* m_surface = nullptr;
    int m_w = 1, m_h = 1;
};

}  // namespace

std::unique_ptr<RenderBackend> CreateOffscreenBackend(int width, int height) {
    return std::make_unique<OffscreenBackend>(width, height);
}

std::unique_ptr<RenderBackend> CreateWindowBackend(SDL_Window* window, std::string* error) {
    auto backend = std::make_unique<SurfaceWindowBackend>(window);
    if (!backend->Ok()) {
        if (error) *error = SDL_GetError();
        // Otherwise the destructor would destroy a window that still belongs to the caller.
        backend->Release();
        return nullptr;
    }
    return backend;
}

}  // namespace engine::software
