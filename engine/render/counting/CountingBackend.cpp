// The counting render backend: keeps no pixels, counts what it was asked to draw.
#include "engine/render/counting/CountingBackend.h"

#include <SDL_image.h>

namespace engine::counting {
namespace {
// Hands out texture ids and sizes without storing any texture, and tallies draws between
// BeginFrame and EndFrame.
class CountingBackend : public RenderBackend {
  public:
    CountingBackend(int w, int h) : m_w(w), m_h(h) {}
    const char* Name() const override { return "counting"; }
    int Width() const override { return m_w; }
    int Height() const override { return m_h; }
    void BeginFrame(Color) override { m_calls = 0; }
    TextureInfo LoadTexture(const std::filesystem::path& file) override {
        // The picture is decoded in full just to learn its size, then freed; a failed decode uses
        // up no id.
        SDL_Surface* s = IMG_Load(file.string().c_str());
        if (!s) return {};
        TextureInfo t{m_next++, s->w, s->h};
        SDL_FreeSurface(s);
        return t;
    }
    TextureInfo CreateTexture(SDL_Surface* surface) override {
        if (!surface) return {};
        return {m_next++, surface->w, surface->h};
    }
    void DestroyTexture(int) override {}
    void DrawTriangles(int, const Vertex*, int, const int*, int) override { ++m_calls; }
    // Publishes the tally: after three draws the getter returns 3 until the next EndFrame, even
    // though BeginFrame has already zeroed m_calls.
    void EndFrame() override { m_lastCalls = m_calls; }
    bool SavePng(const std::filesystem::path&) override { return false; }
    int DrawCallsLastFrame() const override { return m_lastCalls; }

  private:
    // m_next starts at 1 because id 0 means no texture.
    int m_w, m_h, m_calls = 0, m_lastCalls = 0, m_next = 1;
};
}  // namespace

// The size is only reported back through Width and Height; no pixels are allocated for it.
std::unique_ptr<RenderBackend> CreateBackend(int width, int height) {
    return std::make_unique<CountingBackend>(width, height);
}

}  // namespace engine::counting
