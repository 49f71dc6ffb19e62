// Puts the editor screen together (edit area and panel) and, in a window, feeds right-button
// presses to it: the engine's input carries only the left button, so the editor watches the
// window's events for the right one itself.
#pragma once
#include <filesystem>

union SDL_Event;

namespace engine {
class Engine;
class Node;
}  // namespace engine

namespace Brivane::Tessly::MapEditor {

class MapCreator;

// The edit area and its panel under `parent`.
MapCreator& CreateEditorScreen(engine::Engine& engine, engine::Node& parent,
                               std::filesystem::path outputRoot);

// While it lives, right-button presses in the engine's window reach the editor.
class RightButtonWatch {
  public:
    RightButtonWatch(engine::Engine& engine, MapCreator& creator);
    ~RightButtonWatch();
    RightButtonWatch(const RightButtonWatch&) = delete;
    RightButtonWatch& operator=(const RightButtonWatch&) = delete;

  private:
    static int OnEvent(void* self, SDL_Event* event);
    engine::Engine& m_engine;
    MapCreator& m_creator;
};

}  // namespace Brivane::Tessly::MapEditor
