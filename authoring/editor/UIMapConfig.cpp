// The editor's panel of buttons and its status line.
#include "editor/UIMapConfig.h"

#include "editor/MapCreator.h"

namespace Brivane::Tessly::MapEditor {

namespace {
constexpr float BUTTON_W = 250, BUTTON_H = 78, GAP_X = 12, GAP_Y = 10;
constexpr float SLICE_SCALE = 0.6f;
}  // namespace

UIMapConfig& UIMapConfig::Create(engine::Node& parent, MapCreator& creator) {
    engine::Node& panel = parent.CreateChild("UIMapConfig");
    panel.position = {0, (PANEL_TOP + PANEL_BOTTOM) / 2};
    panel.size = {1080, PANEL_TOP - PANEL_BOTTOM};
    engine::Image& bg = panel.AddImage();
    bg.color = {0.93f, 0.94f, 0.97f, 1};
    UIMapConfig& ui = panel.AddBehaviour<UIMapConfig>(creator);

    auto text = [&](const std::string& name, float y, float size) -> engine::Text* {
        engine::Node& n = panel.CreateChild(name);
        n.position = {0, y};
        n.size = {1040, size + 12};
        engine::Text& t = n.AddText();
        t.size = size;
        t.color = {0.15f, 0.17f, 0.25f, 1};
        return &t;
    };
    const float top = (PANEL_TOP - PANEL_BOTTOM) / 2;
    ui.m_summary = text("Summary", top - 34, 36);
    ui.m_message = text("Message", top - 80, 30);

    const std::string blue = "Textures/UI/button_blue", green = "Textures/UI/button_green",
                      orange = "Textures/UI/button_orange", grey = "Textures/UI/button_grey";
    ui.AddButton(panel, "OnButtonLayerDown", "Layer -", 0, 0, blue, [&ui] { ui.OnButtonLayerDown(); });
    ui.AddButton(panel, "OnButtonLayerUp", "Layer +", 0, 1, blue, [&ui] { ui.OnButtonLayerUp(); });
    ui.AddButton(panel, "OnButtonAddLayer", "Add layer", 0, 2, blue, [&ui] { ui.OnButtonAddLayer(); });
    ui.AddButton(panel, "OnButtonRemoveLayer", "Remove layer", 0, 3, orange,
                 [&ui] { ui.OnButtonRemoveLayer(); });
    ui.AddButton(panel, "OnButtonClear", "Clear", 1, 0, orange, [&ui] { ui.OnButtonClear(); });
    ui.AddButton(panel, "OnButtonFit", "Fit", 1, 1, grey, [&ui] { ui.OnButtonFit(); });
    ui.AddButton(panel, "OnButtonOffsetX", "Half step X", 1, 2, grey, [&ui] { ui.OnButtonOffsetX(); });
    ui.AddButton(panel, "OnButtonOffsetY", "Half step Y", 1, 3, grey, [&ui] { ui.OnButtonOffsetY(); });
    const float s = MapCreator::SHIFT_STEP;
    ui.AddButton(panel, "OnButtonShiftLeft", "Shift left", 2, 0, grey, [&ui, s] { ui.OnButtonShift(-s, 0); });
    ui.AddButton(panel, "OnButtonShiftRight", "Shift right", 2, 1, grey,
                 [&ui, s] { ui.OnButtonShift(s, 0); });
    ui.AddButton(panel, "OnButtonShiftUp", "Shift up", 2, 2, grey, [&ui, s] { ui.OnButtonShift(0, s); });
    ui.AddButton(panel, "OnButtonShiftDown", "Shift down", 2, 3, grey, [&ui, s] { ui.OnButtonShift(0, -s); });
    ui.AddButton(panel, "OnButtonLevelDown", "Level -", 3, 0, blue, [&ui] { ui.OnButtonLevel(-1); });
    ui.AddButton(panel, "OnButtonLevelUp", "Level +", 3, 1, blue, [&ui] { ui.OnButtonLevel(1); });
    ui.AddButton(panel, "OnButtonVersionDown", "Version -", 3, 2, blue, [&ui] { ui.OnButtonVersion(-1); });
    ui.AddButton(panel, "OnButtonVersionUp", "Version +", 3, 3, blue, [&ui] { ui.OnButtonVersion(1); });
    ui.AddButton(panel, "OnButtonLoad", "Load", 4, 1, orange, [&ui] { ui.OnButtonLoad(); });
    ui.AddButton(panel, "OnButtonSave", "Save", 4, 2, green, [&ui] { ui.OnButtonSave(); });
    ui.Update(0);
    return ui;
}

void UIMapConfig::AddButton(engine::Node& panel, const std::string& handler, const std::string& label,
                            int row, int col, const std::string& texture, std::function<void()> action) {
    engine::Node& b = panel.CreateChild(handler);
    const float top = (PANEL_TOP - PANEL_BOTTOM) / 2 - 150;
    b.position = {(float(col) - 1.5f) * (BUTTON_W + GAP_X), top - float(row) * (BUTTON_H + GAP_Y)};
    b.size = {BUTTON_W, BUTTON_H};
    engine::Image& img = b.AddImage();
    img.texture = texture;
    img.sliced = true;
    img.slice = {48, 40, 48, 56};
    img.sliceScale = SLICE_SCALE;
    engine::PointerReceiver& p = b.AddPointer();
    p.handler = handler;
    p.pressFeedback = true;
    p.onClick = [action = std::move(action)](const engine::PointerEvent&) { action(); };
    engine::Node& t = b.CreateChild("Label");
    t.position = {0, 3};
    t.size = {BUTTON_W - 16, BUTTON_H};
    engine::Text& text = t.AddText();
    text.text = label;
    text.font = "bold";
    text.size = 32;
}

std::string UIMapConfig::Summary() const {
    const MapEditorModel& m = m_creator.Model();
    std::string layer = m.HasSelectedLayer() ? std::to_string(m.CurrentLayerZ()) : "none";
    return "Level " + std::to_string(m.Level()) + "  ·  " + m.RelativeFile() + "  ·  layer " + layer +
           " of " + std::to_string(m.Layers().size()) + "  ·  " + std::to_string(m.Cells().size()) + " tiles";
}

void UIMapConfig::Update(float) {
    if (m_summary) m_summary->text = Summary();
    if (m_message) m_message->text = m_creator.LastMessage();
}

void UIMapConfig::OnButtonLayerDown() {
    MapEditorModel& m = m_creator.Model();
    if (!m.HasSelectedLayer() || m.CurrentLayerZ() <= 0) return;
    const auto& layers = m.Layers();
    const auto i = *m.SelectedLayerIndex();
    // Down to the layer below when there is one, else a new layer just below.
    if (i > 0) {
        const auto& below = layers[i - 1];
        m.OnChangeLayer(below.Z, int(below.Position.x), int(below.Position.y));
    } else {
        m.OnChangeLayer(m.CurrentLayerZ() - 1, int(layers[i].Position.x), int(layers[i].Position.y));
    }
}

void UIMapConfig::OnButtonLayerUp() {
    MapEditorModel& m = m_creator.Model();
    const auto& layers = m.Layers();
    if (!m.HasSelectedLayer()) {
        if (layers.empty())
            m.OnChangeLayer(0, 0, 0);
        else
            m.OnChangeLayer(layers.front().Z, int(layers.front().Position.x), int(layers.front().Position.y));
        return;
    }
    const auto i = *m.SelectedLayerIndex();
    if (i + 1 < layers.size()) {
        const auto& above = layers[i + 1];
        m.OnChangeLayer(above.Z, int(above.Position.x), int(above.Position.y));
    } else {
        OnButtonAddLayer();
    }
}

void UIMapConfig::OnButtonAddLayer() {
    MapEditorModel& m = m_creator.Model();
    const auto& layers = m.Layers();
    if (layers.empty()) {
        m.OnChangeLayer(0, 0, 0);
    } else {
        const auto& top = layers.back();
        m.OnChangeLayer(top.Z + 1, int(top.Position.x), int(top.Position.y));
    }
    m_creator.Say("layer " + std::to_string(m.CurrentLayerZ()) + " added");
}

void UIMapConfig::OnButtonRemoveLayer() {
    MapEditorModel& m = m_creator.Model();
    if (!m.HasSelectedLayer()) return;
    const int z = m.CurrentLayerZ();
    if (m.OnDeleteLayer(z)) m_creator.Say("layer " + std::to_string(z) + " removed");
}

void UIMapConfig::OnButtonClear() {
    m_creator.Model().OnDelelteAllLayers();
    m_creator.Say("map cleared");
}

void UIMapConfig::OnButtonFit() {
    m_creator.Refresh();
    m_creator.OnUpdateMapSize();
}

void UIMapConfig::OnButtonOffsetX() {
    MapEditorModel& m = m_creator.Model();
    m.ChangeCellOffset(m.CellOffsetX() == 0 ? 0.5f : 0.0f, m.CellOffsetY());
}

void UIMapConfig::OnButtonOffsetY() {
    MapEditorModel& m = m_creator.Model();
    m.ChangeCellOffset(m.CellOffsetX(), m.CellOffsetY() == 0 ? 0.5f : 0.0f);
}

void UIMapConfig::OnButtonShift(float dx, float dy) {
    m_creator.Model().ShiftMap(dx, dy);
}

void UIMapConfig::OnButtonLevel(int delta) {
    MapEditorModel& m = m_creator.Model();
    if (m.Level() + delta >= 1) m.OnChangeLevel(m.Level() + delta);
}

void UIMapConfig::OnButtonVersion(int delta) {
    MapEditorModel& m = m_creator.Model();
    m.OnChangeVersion(m.Version() + delta);
}

void UIMapConfig::OnButtonSave() {
    m_creator.SaveMap();
}
void UIMapConfig::OnButtonLoad() {
    m_creator.LoadMap();
}

}  // namespace Brivane::Tessly::MapEditor
