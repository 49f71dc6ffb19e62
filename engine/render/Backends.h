// The render backends and the factory that picks one.
#pragma once
#include <memory>
#include <string>

#include "engine/render/RenderBackend.h"

struct SDL_Window;

namespace engine {

// A window: SDL's renderer on a GPU; the software compositor on the window's surface
// when the only renderer is a software one (TESSLY_RENDERER=gpu or software forces one).
// nullptr with *error set when no window can be opened.
std::unique_ptr<RenderBackend> CreateWindowBackend(const std::string& title, int windowWidth,
                                                   int windowHeight, std::string* error);
// Draws into an offscreen frame with the software compositor; SavePng writes it. Needs
// no display.
std::unique_ptr<RenderBackend> CreateSoftwareBackend(int width, int height, std::string* error);
// The same through SDL's own software renderer (kept to compare the two).
std::unique_ptr<RenderBackend> CreateSdlSoftwareBackend(int width, int height, std::string* error);
// Shows the software compositor's frames on the window's surface; takes the window on
// success, leaves it to the caller otherwise.
std::unique_ptr<RenderBackend> CreateSoftwareWindowBackend(SDL_Window* window, std::string* error);
// Draws nothing; counts draw calls and triangles (fast headless runs and tests).
std::unique_ptr<RenderBackend> CreateCountingBackend(int width, int height);

}  // namespace engine
