// Names the engine object, for a header that only holds or passes it.
#pragma once

namespace engine {
class Engine;
struct EngineOptions;
}  // namespace engine
