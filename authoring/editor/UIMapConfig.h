// The editor's panel below the edit area: buttons for the layers (down, up, add, remove,
// clear), the grid's half-step offsets, fitting and shifting the map, the level number and
// the version folder, save and load, and a status line that says what the last action did.
#pragma once
#include <functional>
#include <string>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Node.h"

namespace Brivane::Tessly::MapEditor {

class MapCreator;

class UIMapConfig : public engine::Behaviour {
  public:
    static constexpr float PANEL_TOP = -400;
    static constexpr float PANEL_BOTTOM = -960;

    explicit UIMapConfig(MapCreator& creator) : m_creator(creator) {}

    // Builds the panel under `parent`, bound to the editor.
    static UIMapConfig& Create(engine::Node& parent, MapCreator& creator);

    void Update(float deltaTime) override;
    // The one-line summary shown above the message: level, folder, layer, tiles.
    std::string Summary() const;

    void OnButtonLayerDown();
    void OnButtonLayerUp();
    void OnButtonAddLayer();
    void OnButtonRemoveLayer();
    void OnButtonClear();
    void OnButtonFit();
    void OnButtonOffsetX();
    void OnButtonOffsetY();
    void OnButtonShift(float dx, float dy);
    void OnButtonLevel(int delta);
    void OnButtonVersion(int delta);
    void OnButtonSave();
    void OnButtonLoad();

  private:
    void AddButton(engine::Node& panel, const std::string& handler, const std::string& label, int row,
                   int col, const std::string& texture, std::function<void()> action);

    MapCreator& m_creator;
    engine::Text* m_summary = nullptr;
    engine::Text* m_message = nullptr;
};

}  // namespace Brivane::Tessly::MapEditor
