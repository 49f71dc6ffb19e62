// The factory that picks a render backend, and the purpose-made backends' entry points.
#include "engine/render/Backends.h"

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/render/counting/CountingBackend.h"
#include "engine/render/gpu/GpuBackends.h"
#include "engine/render/software/SoftwareBackends.h"

namespace engine {

std::optional<RendererChoice> ParseRendererChoice(std::string_view value) {
    if (value.empty()) return RendererChoice::Automatic;
    if (value == "gpu") return RendererChoice::Gpu;
    if (value == "software") return RendererChoice::Software;
    return std::nullopt;
}

RendererChoice RendererFromEnvironment() {
    const char* value = SDL_getenv("TESSLY_RENDERER");
    if (!value) return RendererChoice::Automatic;
    if (auto choice = ParseRendererChoice(value)) return *choice;
    Log::Warning(std::string("TESSLY_RENDERER=") + value +
                 " is not \"gpu\" or \"software\"; choosing automatically");
    return RendererChoice::Automatic;
}

namespace {

// The software compositor on the window; when it cannot show the window, SDL's renderer
// (whichever opens) on it.
std::unique_ptr<RenderBackend> SoftwareOnWindow(SDL_Window* window, std::string* error) {
    std::string why;
    if (auto backend = software::CreateWindowBackend(window, &why)) {
        Log::Info("drawing with the software compositor");
        return backend;
    }
    Log::Warning("the software compositor cannot show the window (" + why + "); drawing with SDL's renderer");
    if (auto backend = gpu::CreateWindowBackend(window, false, error)) return backend;
    SDL_DestroyWindow(window);
    return nullptr;
}

}  // namespace

std::unique_ptr<RenderBackend> CreateBackend(const BackendRequest& request, std::string* error) {
    if (request.headless) return counting::CreateBackend(request.width, request.height);
    SDL_Window* window = gpu::OpenWindow(request.title, request.width, request.height, error);
    if (!window) return nullptr;
    switch (request.renderer) {
        case RendererChoice::Gpu: {
            // Forced: SDL's renderer even when it draws in software.
            auto backend = gpu::CreateWindowBackend(window, false, error);
            if (!backend) SDL_DestroyWindow(window);
            return backend;
        }
        case RendererChoice::Software:
            // Forced: no renderer is opened at all.
            return SoftwareOnWindow(window, error);
        case RendererChoice::Automatic:
            break;
    }
    std::string why;
    if (auto backend = gpu::CreateWindowBackend(window, true, &why)) return backend;
    Log::Info("the GPU renderer is refused: " + why);
    return SoftwareOnWindow(window, error);
}

std::unique_ptr<RenderBackend> CreateSoftwareBackend(int width, int height, std::string*) {
    return software::CreateOffscreenBackend(width, height);
}

std::unique_ptr<RenderBackend> CreateSdlSoftwareBackend(int width, int height, std::string* error) {
    return gpu::CreateSurfaceBackend(width, height, error);
}

std::unique_ptr<RenderBackend> CreateCountingBackend(int width, int height) {
    return counting::CreateBackend(width, height);
}

}  // namespace engine
