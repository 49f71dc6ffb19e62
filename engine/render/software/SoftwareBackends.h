// The backends drawn by the software compositor (no GPU needed): an offscreen frame for
// screenshots and headless pictures, and a window shown through its own surface.
#pragma once
#include <memory>
#include <string>

#include "engine/render/RenderBackend.h"

struct SDL_Window;

namespace engine::software {

std::unique_ptr<RenderBackend> CreateOffscreenBackend(int width, int height);
// Shows the compositor's frames on the window's surface. Takes the window on success;
// nullptr with *error set otherwise, the window left to the caller.
std::unique_ptr<RenderBackend> CreateWindowBackend(SDL_Window* window, std::string* error);

}  // namespace engine::software
