// The SDL render backends: a resizable window (hardware renderer, software when no
// accelerated one opens and one is allowed) and an offscreen software surface. Both draw
// textured, vertex-coloured triangles through SDL_RenderGeometry and own their textures.
//
// Sections:
//   1. helpers: colour bytes, telling a software OpenGL
//   2. SdlRendererBackend: what the window and the surface share (textures, clip, triangles)
//   3. WindowBackend: the window, its renderer (accelerated or refused) and its frame texture
//   4. SoftwareBackend: SDL's software renderer on a surface in memory
//   5. the entry points: OpenWindow, CreateWindowBackend, CreateSurfaceBackend
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/gpu/GpuBackends.h"

namespace engine::gpu {
namespace {

Uint8 ToByte(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// An OpenGL renderer whose driver rasterises on the CPU (Mesa's llvmpipe and friends).
bool SoftwareGl(const SDL_RendererInfo& info) {
    if (!info.name || std::string(info.name).rfind("opengl", 0) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return false;
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* name = getString(kGlRenderer);
    if (!name) return false;
    const std::string r(reinterpret_cast<const char*>(name));
    Log::Info("OpenGL renderer: " + r);
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR", "swrast"})
        if (r.find(soft) != std::string::npos) return true;
    return false;
}

// What the window and the software surface share: a renderer, its textures, drawing.
class SdlRendererBackend : public RenderBackend {
  public:
    ~SdlRendererBackend() override { DestroyAllTextures(); }

    int Width() const override { return m_w; }
    int Height() const override { return m_h; }

    TextureInfo LoadTexture(const std::filesystem::path& file) override {
        SDL_Surface* loaded = IMG_Load(file.string().c_str());
        if (!loaded) return {};
        TextureInfo t = CreateTexture(loaded);
        SDL_FreeSurface(loaded);
        return t;
    }

    TextureInfo CreateTexture(SDL_Surface* surface) override {
        if (!surface || !m_renderer) return {};
        SDL_Texture* tex = SDL_CreateTextureFromSurface(m_renderer, surface);
        if (!tex) {
            Log::Warning(std::string("texture could not be created: ") + SDL_GetError());
            return {};
        }
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
        int id = m_nextId++;
        m_textures[id] = tex;
        return {id, surface->w, surface->h};
    }

    void DestroyTexture(int id) override {
        auto it = m_textures.find(id);
        if (it == m_textures.end()) return;
        SDL_DestroyTexture(it->second);
        m_textures.erase(it);
    }

    void SetClip(const Rect* r) override {
        if (!m_renderer) return;
        if (!r) {
            SDL_RenderSetClipRect(m_renderer, nullptr);
            return;
        }
        // An empty rectangle would switch clipping off in SDL; keep one pixel off-screen.
        SDL_Rect clip{int(r->x), int(r->y), std::max(1, int(r->w)), std::max(1, int(r->h))};
        if (r->w <= 0 || r->h <= 0) clip = {-2, -2, 1, 1};
        SDL_RenderSetClipRect(m_renderer, &clip);
    }

    void DrawTriangles(int texture, const Vertex* vertices, int vertexCount, const int* indices,
                       int indexCount) override {
        if (!m_renderer || vertexCount <= 0) return;
        SDL_Texture* tex = nullptr;
        if (texture != 0) {
            auto it = m_textures.find(texture);
            if (it != m_textures.end()) tex = it->second;
        }
        m_scratch.resize(static_cast<std::size_t>(vertexCount));
        for (int i = 0; i < vertexCount; ++i) {
            const Vertex& v = vertices[i];
            m_scratch[static_cast<std::size_t>(i)] = SDL_Vertex{
                SDL_FPoint{v.pos.x, v.pos.y},
                SDL_Color{ToByte(v.color.r), ToByte(v.color.g), ToByte(v.color.b), ToByte(v.color.a)},
                SDL_FPoint{v.uv.x, v.uv.y}};
        }
        if (SDL_RenderGeometry(m_renderer, tex, m_scratch.data(), vertexCount, indices, indexCount) != 0 &&
            !m_reportedDrawError) {
            m_reportedDrawError = true;
            Log::Warning(std::string("drawing failed: ") + SDL_GetError());
        }
        ++m_calls;
    }

    int DrawCallsLastFrame() const override { return m_lastCalls; }

  protected:
    void StartFrame(Color clear) {
        m_calls = 0;
        SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(m_renderer, ToByte(clear.r), ToByte(clear.g), ToByte(clear.b),
                               ToByte(clear.a));
        SDL_RenderClear(m_renderer);
    }
    void FinishFrame() { m_lastCalls = m_calls; }

    // Reads the renderer's current target into an RGBA surface and writes it.
    bool ReadPixelsToPng(const std::filesystem::path& file) {
        SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, m_w, m_h, 32, SDL_PIXELFORMAT_RGBA32);
        if (!shot) return false;
        bool ok = SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels,
                                       shot->pitch) == 0 &&
                  IMG_SavePNG(shot, file.string().c_str()) == 0;
        if (!ok) Log::Warning(std::string("screenshot failed: ") + SDL_GetError());
        SDL_FreeSurface(shot);
        return ok;
    }

    void DestroyAllTextures() {
        for (auto& [id, tex] : m_textures) SDL_DestroyTexture(tex);
        m_textures.clear();
    }

    SDL_Renderer* m_renderer = nullptr;
    int m_w = 0, m_h = 0;

  private:
    std::unordered_map<int, SDL_Texture*> m_textures;
    std::vector<SDL_Vertex> m_scratch;
    int m_nextId = 1;
    int m_calls = 0, m_lastCalls = 0;
    bool m_reportedDrawError = false;
};

// A resizable window. Frames are drawn into a target texture the size of the output,
// then copied to the window, so a screenshot can read the last frame after it was shown.
class WindowBackend final : public SdlRendererBackend {
  public:
    explicit WindowBackend(SDL_Window* window) : m_window(window) {}

    // False with *why set when no renderer opens, or when `acceleratedOnly` and the one
    // that opens draws on the CPU (it is closed again then).
    bool OpenRenderer(bool acceleratedOnly, std::string* why) {
        m_renderer = SDL_CreateRenderer(
            m_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
        if (!m_renderer) {
            const std::string reason = std::string("no accelerated renderer (") + SDL_GetError() + ")";
            if (acceleratedOnly) {
                if (why) *why = reason;
                return false;
            }
            Log::Warning(reason + "; drawing in software");
            m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
        }
        if (!m_renderer) {
            if (why) *why = SDL_GetError();
            return false;
        }
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(m_renderer, &info);
        const std::string name = info.name ? info.name : "?";
        m_name = "window (" + name + ")";
        const bool softwareOnly = !(info.flags & SDL_RENDERER_ACCELERATED) || SoftwareGl(info);
        Log::Info("renderer: " + name + (softwareOnly ? ", software" : ", accelerated") +
                  ((info.flags & SDL_RENDERER_PRESENTVSYNC) ? ", vsync" : ""));
        if (softwareOnly && acceleratedOnly) {
            if (why) *why = "the renderer (" + name + ") draws on the CPU";
            SDL_DestroyRenderer(m_renderer);
            m_renderer = nullptr;
            return false;
        }
        UpdateOutputSize();
        return true;
    }

    // Gives the window back (when no renderer was opened on it).
    SDL_Window* Release() { return std::exchange(m_window, nullptr); }

    ~WindowBackend() override {
        if (m_target) SDL_DestroyTexture(m_target);
        DestroyAllTextures();
        if (m_renderer) SDL_DestroyRenderer(m_renderer);
        if (m_window) SDL_DestroyWindow(m_window);
    }

    const char* Name() const override { return m_name.c_str(); }

    void BeginFrame(Color clear) override {
        UpdateOutputSize();
        SDL_SetRenderTarget(m_renderer, m_target);
        StartFrame(clear);
    }

    void EndFrame() override {
        FinishFrame();
        SDL_SetRenderTarget(m_renderer, nullptr);
        if (m_target) SDL_RenderCopy(m_renderer, m_target, nullptr, nullptr);
        SDL_RenderPresent(m_renderer);
    }

    bool SavePng(const std::filesystem::path& file) override {
        if (!m_target) return ReadPixelsToPng(file);
        SDL_SetRenderTarget(m_renderer, m_target);
        bool ok = ReadPixelsToPng(file);
        SDL_SetRenderTarget(m_renderer, nullptr);
        return ok;
    }

    void Invalidate() override { UpdateOutputSize(); }

  private:
    // The output follows the window's drawable size; the frame texture follows the output.
    void UpdateOutputSize() {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(m_renderer, &w, &h);
        w = std::max(1, w);
        h = std::max(1, h);
        if (w == m_w && h == m_h && (m_target || m_targetFailed)) return;
        m_w = w;
        m_h = h;
        SDL_SetRenderTarget(m_renderer, nullptr);
        if (m_target) SDL_DestroyTexture(m_target);
        m_target = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!m_target) {
            // Drawing straight to the window still works; only late screenshots suffer.
            if (!m_targetFailed) Log::Warning(std::string("no frame texture: ") + SDL_GetError());
            m_targetFailed = true;
            return;
        }
        SDL_SetTextureBlendMode(m_target, SDL_BLENDMODE_NONE);
    }

    SDL_Window* m_window = nullptr;
    SDL_Texture* m_target = nullptr;
    bool m_targetFailed = false;
    std::string m_name = "window";
};

// Draws into an RGBA surface in memory; needs no display.
class SoftwareBackend final : public SdlRendererBackend {
  public:
    bool Open(int width, int height, std::string* error) {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
        m_surface = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32,
                                                   SDL_PIXELFORMAT_RGBA32);
        if (!m_surface) {
            if (error) *error = SDL_GetError();
            return false;
        }
        m_renderer = SDL_CreateSoftwareRenderer(m_surface);
        if (!m_renderer) {
            if (error) *error = SDL_GetError();
            return false;
        }
        m_w = m_surface->w;
        m_h = m_surface->h;
        return true;
    }

    ~SoftwareBackend() override {
        DestroyAllTextures();
        if (m_renderer) SDL_DestroyRenderer(m_renderer);
        if (m_surface) SDL_FreeSurface(m_surface);
    }

    const char* Name() const override { return "software"; }
    void BeginFrame(Color clear) override { StartFrame(clear); }
    void EndFrame() override {
        FinishFrame();
        SDL_RenderPresent(m_renderer);
    }
    bool SavePng(const std::filesystem::path& file) override {
        bool ok = IMG_SavePNG(m_surface, file.string().c_str()) == 0;
        if (!ok) Log::Warning(std::string("screenshot failed: ") + SDL_GetError());
        return ok;
    }

  private:
    SDL_Surface* m_surface = nullptr;
};

}  // namespace

SDL_Window* OpenWindow(const std::string& title, int width, int height, std::string* error) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window && error) *error = SDL_GetError();
    return window;
}

std::unique_ptr<RenderBackend> CreateWindowBackend(SDL_Window* window, bool acceleratedOnly,
                                                   std::string* why) {
    auto backend = std::make_unique<WindowBackend>(window);
    if (!backend->OpenRenderer(acceleratedOnly, why)) {
        backend->Release();
        return nullptr;
    }
    return backend;
}

std::unique_ptr<RenderBackend> CreateSurfaceBackend(int width, int height, std::string* error) {
    auto backend = std::make_unique<SoftwareBackend>();
    if (!backend->Open(width, height, error)) return nullptr;
    return backend;
}

}  // namespace engine::gpu
