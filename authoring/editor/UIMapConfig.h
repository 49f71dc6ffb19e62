// The editor's panel below the edit area: typed fields for the level number, the version
// folder, the grid's offsets and the layer's x, y and z; buttons for the layers (add at the
// typed x and y, move, down, up, remove, clear), undo and redo, fitting and shifting the
// map, save, load, play and measure; and a status line that says what the last action did.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Node.h"
#include "engine/ui/TextField.h"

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
    void OnButtonMoveLayer();
    void OnButtonShift(float dx, float dy);

    void OnButtonSave();
    void OnButtonLoad();

    // The fields, by name ("FieldLevel", "FieldLayerX", ...).
    engine::TextField* Field(const std::string& name) const;

  private:
    engine::TextField& AddField(engine::Node& panel, const std::string& name, const std::string& label,
                                int row, int col, engine::TextField::Mode mode, double min, double max,
                                std::function<bool(const std::string&)> commit);
    // The typed layer position (the fields' last values).
    int TypedInt(const std::string& field) const;
    // Shows the model's values in the fields that are not being edited.
    void ShowModel();
    void AddButton(engine::Node& panel, const std::string& handler, const std::string& label, int row,
                   int col, const std::string& texture, std::function<void()> action);

    MapCreator& m_creator;
    engine::Text* m_summary = nullptr;
    engine::Text* m_message = nullptr;
    std::vector<std::pair<std::string, engine::TextField*>> m_fields;
    // What the layer fields last showed, so they follow the selection but keep what was typed.
    std::string m_shownLayer;
};

}  // namespace Brivane::Tessly::MapEditor
