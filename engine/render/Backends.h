// The render backends and the one factory that picks among them. The backends live in
// sibling folders: gpu/ (SDL's renderer), software/ (the software compositor) and
// counting/ (draws nothing); the canvas renderer beside them drives whichever is chosen.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/render/RenderBackend.h"

namespace engine {

// Which renderer draws a window. Automatic takes the GPU when it is a real one and the
// software compositor when the only renderer rasterises on the CPU anyway (on Linux without
// a GPU device no GPU renderer is even opened).
enum class RendererChoice { Automatic, Gpu, Software };

// "gpu" or "software"; an empty value is Automatic; anything else is nothing.
std::optional<RendererChoice> ParseRendererChoice(std::string_view value);
// TESSLY_RENDERER from the environment; an unknown value is logged and taken as Automatic.
RendererChoice RendererFromEnvironment();

struct BackendRequest {
    bool headless = false;  // no display: the counting backend
    int width = 540;        // headless: the output; otherwise the window's size
    int height = 960;
    std::string title = "Tessly";
    RendererChoice renderer = RendererChoice::Automatic;
    // Automatic on a machine with no GPU device goes straight to the compositor; false
    // tries SDL's renderer anyway (to see it refused).
    bool skipGpuWithoutDevice = true;
};

// The backend for a run: the counting backend when headless; otherwise a window drawn by
// the renderer the request asks for, falling back as it must. Each fallback is logged with
// its reason, and so is what was chosen. nullptr with *error set when no window opens.
// Needs SDL's video started for a window.
std::unique_ptr<RenderBackend> CreateBackend(const BackendRequest& request, std::string* error);

// Backends made for a purpose rather than picked:
// an offscreen frame drawn by the software compositor (screenshots, pictures); SavePng
// writes it. Needs no display.
std::unique_ptr<RenderBackend> CreateSoftwareBackend(int width, int height, std::string* error);
// The same through SDL's own software renderer (kept to compare the two).
std::unique_ptr<RenderBackend> CreateSdlSoftwareBackend(int width, int height, std::string* error);
// Draws nothing; counts draw calls and triangles (fast headless runs and tests).
std::unique_ptr<RenderBackend> CreateCountingBackend(int width, int height);

}  // namespace engine
