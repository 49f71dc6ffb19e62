// A backend that draws nothing and counts draw calls (fast headless runs and tests).
#pragma once
#include <memory>

#include "engine/render/RenderBackend.h"

namespace engine::counting {

std::unique_ptr<RenderBackend> CreateBackend(int width, int height);

}  // namespace engine::counting
