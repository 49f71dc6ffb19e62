// The editor's panel of buttons and its status line.
#include "editor/UIMapConfig.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

#include "editor/MapCreator.h"

namespace Brivane::Tessly::MapEditor {

namespace {
// Builds the panel that Create assembles on a grid of six rows by four columns, then keeps it in
// step with the model by polling. Commits and clicks travel outward, from a field or button
// through a stored callback to the model or the MapCreator. Values travel back in Update, which
// rewrites the summary and message and lets ShowModel refill fields that are not focused. Fields
// are found by name, so the strings given to AddField must match those used by ShowModel and
// TypedInt. The callbacks hold references to the panel's behaviour, the creator and its model,
// which must outlive the panel's nodes.
constexpr float BUTTON_W = 250, BUTTON_H = 64, GAP_X = 12, GAP_Y = 10;
// The left part of a field's grid cell, taken by its label; the input gets the rest of BUTTON_W.
constexpr float LABEL_W = 100;

// Centre of a grid cell in the panel's own coordinates, whose origin is the panel's middle. The
// panel is 560 high, so row 0 lies at 280 - 130 = 150 and row 5 at 150 - 5 * 74 = -220.
// Subtracting 1.5 centres four columns: column 0 is at -393 and column 3 at 393.
engine::Vec2 CellPosition(int row, int col) {
    const float top = (UIMapConfig::PANEL_TOP - UIMapConfig::PANEL_BOTTOM) / 2 - 130;
    return {(float(col) - 1.5f) * (BUTTON_W + GAP_X), top - float(row) * (BUTTON_H + GAP_Y)};
}

// Accepts a number only when it uses up the whole string, so "12a" and an empty string give
// nullopt. from_chars does not take a leading plus sign, hence the skip of one character.
std::optional<double> ReadNumber(const std::string& s) {
    double v = 0;
    const char* b = s.data() + (!s.empty() && s[0] == '+' ? 1 : 0);
    auto [end, ec] = std::from_chars(b, s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// Numbers as an author types them: 0.5, not 0.500000.
std::string Show(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}
constexpr float SLICE_SCALE = 0.6f;
}  // namespace

// Adds the behaviour first, since the callbacks capture it, then the texts, fields and buttons.
UIMapConfig& UIMapConfig::Create(engine::Node& parent, MapCreator& creator) {
    engine::Node& panel = parent.CreateChild("UIMapConfig");
    // The constants are in the parent's coordinates: -400 and -960 put the centre at -680.
    // Children are placed relative to that centre.
    panel.position = {0, (PANEL_TOP + PANEL_BOTTOM) / 2};
    panel.size = {1080, PANEL_TOP - PANEL_BOTTOM};
    engine::Image& bg = panel.AddImage();
    bg.color = {0.93f, 0.94f, 0.97f, 1};
    UIMapConfig& ui = panel.AddBehaviour<UIMapConfig>(creator);

    // Adds one full-width text line at height y and returns its component, which the behaviour
    // keeps so that Update can rewrite it.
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
    using Mode = engine::TextField::Mode;
    // The field callbacks capture this reference and run long after Create returns. They
    // dereference ReadNumber's result directly, so a commit must pass text that parses as a
    // number.
    MapEditorModel& m = creator.Model();
    ui.AddField(panel, "FieldLevel", "Level", 0, 0, Mode::Integer, 1, 99999, [&m](const std::string& v) {
        m.OnChangeLevel(int(*ReadNumber(v)));
        return true;
    });
    ui.AddField(panel, "FieldVersion", "Version", 0, 1, Mode::Integer, 0, 999, [&m](const std::string& v) {
        m.OnChangeVersion(int(*ReadNumber(v)));
        return true;
    });
    // The model takes both offsets in one call, so each offset field passes the other one's
    // current model value to leave it unchanged.
    ui.AddField(panel, "FieldOffsetX", "Offset X", 0, 2, Mode::Decimal, -1, 1, [&m](const std::string& v) {
        m.ChangeCellOffset(float(*ReadNumber(v)), m.CellOffsetY());
        return true;
    });
    ui.AddField(panel, "FieldOffsetY", "Offset Y", 0, 3, Mode::Decimal, -1, 1, [&m](const std::string& v) {
        m.ChangeCellOffset(m.CellOffsetX(), float(*ReadNumber(v)));
        return true;
    });
    // Layer x and y wait for Add layer or Move layer; a typed z switches to that layer (made
    // at the typed x and y when there is none).
    ui.AddField(panel, "FieldLayerX", "Layer X", 1, 0, Mode::Integer, -9999, 9999, nullptr);
    ui.AddField(panel, "FieldLayerY", "Layer Y", 1, 1, Mode::Integer, -9999, 9999, nullptr);
    ui.AddField(
        panel, "FieldLayerZ", "Layer Z", 1, 2, Mode::Integer, 0, 999, [&ui, &m](const std::string& v) {
            m.OnChangeLayer(int(*ReadNumber(v)), ui.TypedInt("FieldLayerX"), ui.TypedInt("FieldLayerY"));
            return true;
        });
    ui.AddButton(panel, "OnButtonAddLayer", "Add layer", 1, 3, blue, [&ui] { ui.OnButtonAddLayer(); });
    ui.AddButton(panel, "OnButtonMoveLayer", "Move layer", 2, 0, blue, [&ui] { ui.OnButtonMoveLayer(); });
    ui.AddButton(panel, "OnButtonLayerDown", "Layer -", 2, 1, blue, [&ui] { ui.OnButtonLayerDown(); });
    ui.AddButton(panel, "OnButtonLayerUp", "Layer +", 2, 2, blue, [&ui] { ui.OnButtonLayerUp(); });
    ui.AddButton(panel, "OnButtonRemoveLayer", "Remove layer", 2, 3, orange,
                 [&ui] { ui.OnButtonRemoveLayer(); });
    ui.AddButton(panel, "OnButtonUndo", "Undo", 3, 0, grey, [&creator] { creator.Undo(); });
    ui.AddButton(panel, "OnButtonRedo", "Redo", 3, 1, grey, [&creator] { creator.Redo(); });
    ui.AddButton(panel, "OnButtonClear", "Clear", 3, 2, orange, [&ui] { ui.OnButtonClear(); });
    ui.AddButton(panel, "OnButtonFit", "Fit", 3, 3, grey, [&ui] { ui.OnButtonFit(); });
    // Captured by value below, because the buttons outlive this local. Positive x is right and
    // positive y is up.
    const float s = MapCreator::SHIFT_STEP;
    ui.AddButton(panel, "OnButtonShiftLeft", "Shift left", 4, 0, grey, [&ui, s] { ui.OnButtonShift(-s, 0); });
    ui.AddButton(panel, "OnButtonShiftRight", "Shift right", 4, 1, grey,
                 [&ui, s] { ui.OnButtonShift(s, 0); });
    ui.AddButton(panel, "OnButtonShiftUp", "Shift up", 4, 2, grey, [&ui, s] { ui.OnButtonShift(0, s); });
    ui.AddButton(panel, "OnButtonShiftDown", "Shift down", 4, 3, grey, [&ui, s] { ui.OnButtonShift(0, -s); });
    ui.AddButton(panel, "OnButtonLoad", "Load", 5, 0, orange, [&ui] { ui.OnButtonLoad(); });
    ui.AddButton(panel, "OnButtonSave", "Save", 5, 1, green, [&ui] { ui.OnButtonSave(); });
    ui.AddButton(panel, "OnButtonPlay", "Play level", 5, 2, green, [&creator] { creator.PlayLevel(); });
    ui.AddButton(panel, "OnButtonMeasure", "Measure", 5, 3, blue, [&creator] { creator.Measure(); });
    // Must come after every AddField. ShowModel passes over a field it cannot find yet still
    // records the layer as shown, so an earlier call would leave the layer fields unfilled until
    // the selection changed.
    ui.Update(0);
    return ui;
}

// Splits one grid cell between a right-aligned label and an input, and registers the input under
// its name. With the cell's centre at 0, the label spans -122 to -28 and the input -23 to 123. A
// null commit makes a field that is only read later, through TypedInt.
engine::TextField& UIMapConfig::AddField(engine::Node& panel, const std::string& name,
                                         const std::string& label, int row, int col,
                                         engine::TextField::Mode mode, double min, double max,
                                         std::function<bool(const std::string&)> commit) {
    const engine::Vec2 at = CellPosition(row, col);
    engine::Node& l = panel.CreateChild(name + "Label");
    l.position = {at.x - BUTTON_W / 2 + LABEL_W / 2, at.y};
    l.size = {LABEL_W - 6, BUTTON_H};
    engine::Text& t = l.AddText();
    t.text = label;
    t.size = 26;
    t.align = engine::Text::Align::Right;
    t.color = {0.15f, 0.17f, 0.25f, 1};
    engine::TextField& f =
        engine::TextField::Create(panel, name, {BUTTON_W - LABEL_W - 4, BUTTON_H - 8}, "", mode, 32);
    f.GetNode().position = {at.x + LABEL_W / 2, at.y};
    f.GetNode().GetPointer()->handler = name;
    f.SetRange(min, max);
    f.onCommit = std::move(commit);
    // The list keeps plain pointers; the node tree holds the fields themselves.
    m_fields.emplace_back(name, &f);
    return f;
}

// Linear search by the name given to AddField; null when there is no such field, which both
// callers in this class check.
engine::TextField* UIMapConfig::Field(const std::string& name) const {
    for (const auto& [n, f] : m_fields)
        if (n == name) return f;
    return nullptr;
}

// Gives 0 for an unknown field or for text that is not a number, so an empty Layer X counts as 0.
// Fractions round to the nearest integer, halves away from zero.
int UIMapConfig::TypedInt(const std::string& field) const {
    engine::TextField* f = Field(field);
    std::optional<double> v = f ? ReadNumber(f->Value()) : std::nullopt;
    return v ? int(std::lround(*v)) : 0;
}

// Runs on every Update, so it must not disturb typing: a focused field is left alone, and SetValue
// is called only when the text differs.
void UIMapConfig::ShowModel() {
    const MapEditorModel& m = m_creator.Model();
    auto show = [this](const std::string& name, const std::string& value) {
        if (engine::TextField* f = Field(name); f && !f->IsFocused() && f->Value() != value)
            f->SetValue(value);
    };
    show("FieldLevel", std::to_string(m.Level()));
    show("FieldVersion", std::to_string(m.Version()));
    show("FieldOffsetX", Show(m.CellOffsetX()));
    show("FieldOffsetY", Show(m.CellOffsetY()));
    // The layer fields follow the selected layer when it changes, and keep typed values
    // otherwise.
    std::string layer = "none";
    if (auto i = m.SelectedLayerIndex()) {
        const ItemLayerData& l = m.Layers()[*i];
        // A key for the selected layer: z 2 at (3, -1) gives "2@3,-1". A new selection or a move
        // changes the key and refills the three fields; while it stays the same, x and y typed for
        // Add layer or Move layer survive.
        layer = std::to_string(l.Z) + "@" + Show(l.Position.x) + "," + Show(l.Position.y);
        if (layer != m_shownLayer) {
            m_shownLayer = layer;
            show("FieldLayerX", Show(std::lround(l.Position.x)));
            show("FieldLayerY", Show(std::lround(l.Position.y)));
            show("FieldLayerZ", std::to_string(l.Z));
        }
    }
    // Also stores "none" when nothing is selected, so picking the same layer again later refills
    // the fields.
    m_shownLayer = layer;
}

// Uses the handler string both as node name and as pointer handler, and wraps the action to drop
// the pointer event.
void UIMapConfig::AddButton(engine::Node& panel, const std::string& handler, const std::string& label,
                            int row, int col, const std::string& texture, std::function<void()> action) {
    engine::Node& b = panel.CreateChild(handler);
    b.position = CellPosition(row, col);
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
    text.size = 30;
}

std::string UIMapConfig::Summary() const {
    const MapEditorModel& m = m_creator.Model();
    // This is the layer's z, not its place in the list: with layers at z 0 and 5 and the upper one
    // selected, the summary reads "layer 5 of 2". CurrentLayerZ is read only when a layer is
    // selected.
    std::string layer = m.HasSelectedLayer() ? std::to_string(m.CurrentLayerZ()) : "none";
    return "Level " + std::to_string(m.Level()) + "  ·  " + m.RelativeFile() + "  ·  layer " + layer +
           " of " + std::to_string(m.Layers().size()) + "  ·  " + std::to_string(m.Cells().size()) + " tiles";
}

// The text pointers are null until Create has set them, hence the checks.
void UIMapConfig::Update(float) {
    if (m_summary) m_summary->text = Summary();
    if (m_message) m_message->text = m_creator.LastMessage();
    ShowModel();
}

// Neighbours are taken by index, which relies on Layers() being in ascending z. With layers at 2
// and 5 and 5 selected, the first press goes to 2, the next makes 1 at the same x and y, then 0,
// where it stops.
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

// With nothing selected it picks the lowest layer, or starts one at z 0 when the map has none.
// Above the top layer it goes through OnButtonAddLayer, so the new layer takes the typed x and y,
// not those of the current layer.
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

// Leaves gaps in z as they are: layers at 0 and 4 give a new one at 5.
void UIMapConfig::OnButtonAddLayer() {
    MapEditorModel& m = m_creator.Model();
    const auto& layers = m.Layers();
    // A new top layer at the typed x and y.
    const int z = layers.empty() ? 0 : layers.back().Z + 1;
    m.OnChangeLayer(z, TypedInt("FieldLayerX"), TypedInt("FieldLayerY"));
    m_creator.Say("layer " + std::to_string(z) + " added at (" + std::to_string(TypedInt("FieldLayerX")) +
                  ", " + std::to_string(TypedInt("FieldLayerY")) + ")");
}

// The typed x and y are the new position itself, not a distance to move by.
void UIMapConfig::OnButtonMoveLayer() {
    MapEditorModel& m = m_creator.Model();
    if (!m.HasSelectedLayer()) {
        m_creator.Say("no layer selected");
        return;
    }
    const int x = TypedInt("FieldLayerX"), y = TypedInt("FieldLayerY");
    m.MoveLayer(m.CurrentLayerZ(), x, y);
    m_creator.Say("layer " + std::to_string(m.CurrentLayerZ()) + " moved to (" + std::to_string(x) + ", " +
                  std::to_string(y) + ")");
}

void UIMapConfig::OnButtonRemoveLayer() {
    MapEditorModel& m = m_creator.Model();
    if (!m.HasSelectedLayer()) return;
    // Kept before the deletion, because the message needs the removed layer's z and the selection
    // may differ afterwards.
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

void UIMapConfig::OnButtonShift(float dx, float dy) {
    m_creator.Model().ShiftMap(dx, dy);
}

void UIMapConfig::OnButtonSave() {
    m_creator.SaveMap();
}
void UIMapConfig::OnButtonLoad() {
    m_creator.LoadMap();
}

}  // namespace Brivane::Tessly::MapEditor
