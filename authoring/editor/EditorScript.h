// The editor's scripted driver: one command a line, one JSON answer a line, so tests and
// batch runs can edit, save, load and take screenshots without a window.
//   click X Y | rclick X Y | move X Y     pointer at a canvas position (left, right, move)
//   place COL ROW | remove COL ROW        a tile on the selected layer at grid steps
//   layer Z [X Y] | delete-layer Z | clear | offset X Y | shift DX DY
//   level N | version N (0: the default folder) | fit | save | load
//   measure                               the map's difficulty (also measured after a save)
//   where HANDLER                         the canvas centre of a button or field
//   button HANDLER (a button, or a field: it takes the focus) | type TEXT | key NAME (Return,
//   Tab, ctrl+z ...) | step SECONDS | screenshot FILE | state | quit
#pragma once
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {
class Engine;
}

namespace Brivane::Tessly::MapEditor {

class MapCreator;

class EditorScript {
  public:
    EditorScript(engine::Engine& engine, MapCreator& creator) : m_engine(engine), m_creator(creator) {}

    // One command line → its answer (blank lines and # comments: null).
    nlohmann::json Execute(const std::string& line);
    // Runs until "quit" or the end of input; 0 when every command succeeded, else 1.
    int Run(std::istream& in, std::ostream& out);
    nlohmann::json State() const;
    // The last measurement: null before the first, {measuring, progress} while one runs.
    nlohmann::json Difficulty() const;
    bool Quit() const { return m_quit; }

  private:
    engine::Engine& m_engine;
    MapCreator& m_creator;
    bool m_quit = false;
};

}  // namespace Brivane::Tessly::MapEditor
