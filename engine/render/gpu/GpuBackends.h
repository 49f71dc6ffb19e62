// The backends drawn by SDL's renderer: a window on the GPU (or on SDL's own software
// renderer when no accelerated one opens), and an offscreen surface through SDL's software
// renderer. The factory in engine/render/Backends.h picks among the backends.
#pragma once
#include <memory>
#include <string>

#include "engine/render/RenderBackend.h"

struct SDL_Window;

namespace engine::gpu {

// A resizable window of `width` x `height`; nullptr with *error set when none opens.
SDL_Window* OpenWindow(const std::string& title, int width, int height, std::string* error);
// SDL's renderer on `window`, which the backend takes on success. With `acceleratedOnly`,
// a renderer that rasterises on the CPU (SDL's own, or an OpenGL such as llvmpipe) is
// refused; otherwise SDL's software renderer stands in when no accelerated one opens.
// nullptr when refused or when no renderer opens, with *why set; the window stays the
// caller's then.
std::unique_ptr<RenderBackend> CreateWindowBackend(SDL_Window* window, bool acceleratedOnly,
                                                   std::string* why);
// An RGBA surface in memory drawn by SDL's software renderer; needs no display.
std::unique_ptr<RenderBackend> CreateSurfaceBackend(int width, int height, std::string* error);

}  // namespace engine::gpu
