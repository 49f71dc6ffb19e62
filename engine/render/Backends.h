// The render backends and the factory that picks one.
#pragma once
#include <memory>
#include <string>

#include "engine/render/RenderBackend.h"

namespace engine {

// A window with SDL's hardware renderer when present, software otherwise.
// nullptr with *error set when no window can be opened.
std::unique_ptr<RenderBackend> CreateWindowBackend(const std::string& title, int windowWidth, int windowHeight,
                                                   std::string* error);
// Draws into an offscreen software surface; SavePng writes it. Needs no display.
std::unique_ptr<RenderBackend> CreateSoftwareBackend(int width, int height, std::string* error);
// Draws nothing; counts draw calls and triangles (fast headless runs and tests).
std::unique_ptr<RenderBackend> CreateCountingBackend(int width, int height);

}  // namespace engine
