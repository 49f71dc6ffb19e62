// The factory that picks a render backend, and the purpose-made backends' entry points.
#include "engine/render/Backends.h"

#include <SDL.h>

#include <filesystem>
#include <string_view>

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

// Whether this machine can have a GPU behind OpenGL at all. On Linux a GPU driver is reached
// through a device node (/dev/dri for Mesa's drivers, /dev/nvidia* for NVIDIA's); without
// one, or with Mesa told to rasterise in software, OpenGL can only be llvmpipe, which draws
// slower than the compositor and keeps tens of megabytes mapped once it was opened, even
// when it is then refused. Elsewhere the renderer is opened and asked.
bool MayHaveGpu(std::string* why) {
#ifdef __linux__
    const char* always = SDL_getenv("LIBGL_ALWAYS_SOFTWARE");
    if (always && *always && std::string_view(always) != "0") {
        *why = "LIBGL_ALWAYS_SOFTWARE is set";
        return false;
    }
    std::error_code ec;
    for (const char* node : {"/dev/dri", "/dev/nvidiactl", "/dev/nvidia0"}) {
        if (std::filesystem::exists(node, ec)) return true;
    }
    *why = "no GPU device (/dev/dri, /dev/nvidia*)";
    return false;
#else
    (void)why;
    return true;
#endif
}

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
    if (request.skipGpuWithoutDevice && !MayHaveGpu(&why)) {
        Log::Info("no GPU renderer is tried: " + why);
        return SoftwareOnWindow(window, error);
    }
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
