// Debug panel: the rows built from the two field tables, paging, editing and closing.
#include "debug/GMManager.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>

#include "config/BVGameConfig.h"
#include "config/GameManager.h"
#include "config/RemoteConfigDataModel.h"
#include "engine/EngineCore.h"
#include "engine/resource/Resources.h"
#include "engine/scene/Node.h"
#include "engine/ui/Click.h"
#include "framework/Common.h"

namespace Brivane::Tessly {
namespace {

// Builds a scrolling list of editors over two live records and keeps display and records in step.
// Awake takes the records' addresses, then Build makes the filter box, the list and the rows and
// ends with Layout, which decides which rows are shown and where. An edit goes from a text box, a
// toggle or SetField through the field's SetFromText into the record, and DrawRow reads it back
// for display. Callbacks know a row by its index in m_rows, so a row must keep its place once
// added.
constexpr std::string_view kTag = "[GMTool]";
constexpr std::string_view kTextureOn = "Textures/UI/button_green";
constexpr std::string_view kTextureOff = "Textures/UI/button_grey";

void SetText(engine::Node* node, const std::string& text) {
    if (node && node->GetText()) node->GetText()->text = text;
}

std::string LowerCase(std::string_view s) {
    std::string out(s);
    // tolower is undefined for negative values other than EOF, and a plain char may be negative,
    // hence the cast to unsigned char first.
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The range a typed number must lie in: counts and levels are not negative, TileSet may be
// -1 (no set), the rest take whatever their type holds.
std::pair<double, double> RangeOf(const GMField& f) {
    const double intMin = std::numeric_limits<std::int32_t>::min(),
                 intMax = std::numeric_limits<std::int32_t>::max();
    if (f.Kind == GMFieldKind::Float)
        return {-double(std::numeric_limits<float>::max()), double(std::numeric_limits<float>::max())};
    if (f.Name == "TileSet") return {-1, intMax};
    // Matches by part of the name, so BoosterUndoCount gets 0 and up. CurrentCountry contains
    // "Count" as well, but it is a string, and AddEditor asks for a range only for numbers.
    if (f.Name == "CurrentLevel" || f.Name == "VersionData" || f.Name.find("Count") != std::string::npos)
        return {0, intMax};
    return {intMin, intMax};
}

}  // namespace

void GMManager::Awake() {
    // Both pointers must be set before Build, which dereferences them to make the fields. They
    // point at the managers' own records, so those must stay at the same address while the panel
    // lives.
    m_debugConfig = &m_services.config.DebugConfig;
    m_remoteConfig = &m_services.game.RemoteConfigData();
    Build();
    UIPopUp::Awake();
}

// Nothing to bind here: Build connects the filter box and AddEditor connects each row.
void GMManager::BindButtons() {}

void GMManager::Build() {
    m_content = FindPart("Content");
    if (!m_content) m_content = &GetNode().CreateChild("Content");
    // One list instead of pages.
    for (const char* part : {"BtnPrev", "BtnNext", "TxtPage"})
        if (engine::Node* n = FindPart(part)) n->SetActive(false);
    // Positions count from the middle of the content. For an area of 900 by 1200 the filter row is
    // centred at y 560 and reaches down to 520; the list is 1100 high and centred at -50, so it
    // spans 500 to -600 and leaves the gap of 20.
    const engine::Vec2 area = m_content->RectSize();
    const float filterH = 80, gap = 20;
    engine::Node& label = m_content->CreateChild("TxtFilter");
    label.position = {-area.x / 2 + 90, area.y / 2 - filterH / 2};
    label.size = {170, filterH};
    engine::Text& t = label.AddText();
    t.text = "Filter";
    t.size = 40;
    t.color = {0.25f, 0.2f, 0.35f, 1};
    m_filter = &engine::TextField::Create(*m_content, "Filter", {area.x - 190, filterH}, "",
                                          engine::TextField::Mode::Text, 40);
    m_filter->GetNode().position = {95, area.y / 2 - filterH / 2};
    m_filter->onEdit = [this](const std::string& text) { SetFilter(text); };
    m_filter->onCommit = [this](const std::string& text) {
        SetFilter(text);
        return true;
    };
    m_list = &engine::ScrollView::Create(*m_content, "List", {area.x, area.y - filterH - gap});
    m_list->GetNode().position = {0, -(filterH + gap) / 2};

    AddHeading(DEBUG_HEADING);
    // Moving from the elements is fine, since the temporary vector lives until the loop ends and
    // is not used again.
    for (GMField& f : DebugConfigFields(*m_debugConfig)) AddEditor(std::move(f));
    AddHeading(REMOTE_HEADING);
    for (GMField& f : RemoteConfigEditFields(*m_remoteConfig)) AddEditor(std::move(f));
    Layout();
}

void GMManager::AddHeading(std::string_view text) {
    Row row;
    row.Heading = std::string(text);
    if (auto node = GetEngine()->Res().Instantiate(m_prefabHeading)) {
        row.Node = &m_list->Content().AddChild(std::move(node));
        SetText(row.Node->FindDeep("TxtTitle"), row.Heading);
    }
    // Added even when the prefab gave no node, because Layout needs the heading to tell where a
    // group of fields begins.
    m_rows.push_back(std::move(row));
}

void GMManager::AddEditor(GMField field) {
    const std::string* prefab = field.Kind == GMFieldKind::Bool ? &m_prefabToggle : &m_prefabText;

    Row row;
    row.Field = std::move(field);
    // The position this row will have after the push_back below. The callbacks capture it instead
    // of a pointer, because m_rows moves its rows when it grows. The first heading is row 0, so
    // the first debug field is row 1.
    const std::size_t index = m_rows.size();
    if (auto node = GetEngine()->Res().Instantiate(*prefab)) {
        row.Node = &m_list->Content().AddChild(std::move(node));
        row.Node->SetName("Field_" + row.Field.Name);
        SetText(row.Node->FindDeep("TxtName"), row.Field.Name);
        row.Value = row.Node->FindDeep("TxtValue");
        engine::BindClick(row.Node->FindDeep("BtnToggle"), [this, index] { ToggleField(index); });
        if (row.Field.Kind != GMFieldKind::Bool) {
            // The typed value sits in the row's box, in place of the shown text.
            engine::Node* box = row.Node->FindDeep("Box");
            if (row.Value) row.Value->SetActive(false);
            // With Value cleared, DrawRow has only the text box to write to for this row.
            row.Value = nullptr;
            const engine::Vec2 at = box ? box->position : engine::Vec2{290, 0};
            // Taking 8 off each dimension leaves a margin of 4 on every side: a box of 340 by 84
            // gives 332 by 76, the size used when there is no box.
            const engine::Vec2 size = box ? box->size - engine::Vec2{8, 8} : engine::Vec2{332, 76};
            using Mode = engine::TextField::Mode;
            const Mode mode = row.Field.Kind == GMFieldKind::Int     ? Mode::Integer
                              : row.Field.Kind == GMFieldKind::Float ? Mode::Decimal
                                                                     : Mode::Text;
            row.Input = &engine::TextField::Create(*row.Node, "Input", size, row.Field.ToText(), mode, 36);
            row.Input->GetNode().position = at;
            if (mode != Mode::Text) {
                auto [lo, hi] = RangeOf(row.Field);
                row.Input->SetRange(lo, hi);
            }
            row.Input->onCommit = [this, index](const std::string& text) {
                Row& r = m_rows[index];
                // Returning false tells the text box that the commit was refused; the record still
                // holds its former value.
                if (!r.Field.SetFromText(text)) return false;
                DrawRow(r);
                return true;
            };
        }
    }
    m_rows.push_back(std::move(row));
    DrawRow(m_rows.back());
}

void GMManager::DrawRow(Row& row) {
    if (row.IsHeading() || !row.Node) return;
    const std::string text = row.Field.ToText();
    if (row.Field.Kind == GMFieldKind::Bool) {
        const bool on = text == "true";
        SetText(row.Value, on ? "ON" : "OFF");
        if (engine::Node* btn = row.Node->FindDeep("BtnToggle"); btn && btn->GetImage())
            btn->GetImage()->texture = std::string(on ? kTextureOn : kTextureOff);
    } else if (row.Input) {
        // A focused box is left alone, so a redraw does not overwrite what the user is typing, and
        // an unchanged text is not set again.
        if (!row.Input->IsFocused() && row.Input->Value() != text) row.Input->SetValue(text);
    } else {
        SetText(row.Value, text);
    }
}

// Rereads every field from its record, which picks up values changed outside the panel.
void GMManager::UpdateView() {
    for (Row& row : m_rows) DrawRow(row);
    Layout();
}

void GMManager::SetFilter(std::string_view text) {
    m_filterText = std::string(text);
    Layout();
    // Back to the top, since the old offset may lie beyond a shortened list. The list is null
    // before Build; the filter text is kept then, and Build's own Layout applies it.
    if (m_list) m_list->SetScroll(0);
}

std::size_t GMManager::ShownFieldCount() const {
    return std::size_t(
        std::count_if(m_rows.begin(), m_rows.end(), [](const Row& r) { return !r.IsHeading() && r.Shown; }));
}

void GMManager::Layout() {
    const std::string needle = LowerCase(m_filterText);
    // Fields by name; a heading stays while one of its fields does.
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        Row& row = m_rows[i];
        if (row.IsHeading()) continue;
        row.Shown = needle.empty() || LowerCase(row.Field.Name).find(needle) != std::string::npos;
    }
    // A second pass, because a heading depends on the Shown flags of the fields after it, up to
    // the next heading. A heading without a matching field is hidden.
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (!m_rows[i].IsHeading()) continue;
        bool any = false;
        for (std::size_t j = i + 1; j < m_rows.size() && !m_rows[j].IsHeading(); ++j)
            any = any || m_rows[j].Shown;
        m_rows[i].Shown = any;
    }
    // Stacks the shown rows downward from the top edge; hidden rows and rows without a node take
    // no space. With a row height of 100, three rows sit at 0, -100 and -200, and the content is
    // 300 high.
    float y = 0;
    for (Row& row : m_rows) {
        if (!row.Node) continue;
        row.Node->SetActive(row.Shown);
        if (!row.Shown) continue;
        row.Node->anchorMin = row.Node->anchorMax = {0.5f, 1};
        row.Node->pivot = {0.5f, 1};
        row.Node->position = {0, -y};
        y += m_rowHeight;
    }
    if (m_list) m_list->SetContentHeight(y);
}

// Returns the first match in row order. The pointer is good only until another row is added.
GMManager::Row* GMManager::FindRow(std::string_view name) {
    for (Row& row : m_rows)
        if (!row.IsHeading() && row.Field.Name == name) return &row;
    return nullptr;
}

const GMManager::Row* GMManager::FindRow(std::string_view name) const {
    // Casting const away is sound here because the other overload only reads the rows.
    return const_cast<GMManager*>(this)->FindRow(name);
}

GMManager::SetResult GMManager::SetField(std::string_view name, std::string_view text) {
    Row* row = FindRow(name);
    if (!row) return SetResult::Unknown;
    if (!row->Field.SetFromText(text)) {
        Common::LogTag(kTag, "{0}: \"{1}\" is not a value of this field; kept {2}", row->Field.Name,
                       std::string(text), row->Field.ToText());
        return SetResult::Ignored;
    }
    DrawRow(*row);
    return SetResult::Set;
}

std::optional<std::string> GMManager::FieldText(std::string_view name) const {
    const Row* row = FindRow(name);
    if (!row) return std::nullopt;
    return row->Field.ToText();
}

void GMManager::ToggleField(std::size_t index) {
    // The method is public and takes any index, so an index past the end, a heading or a field
    // that is not a bool is ignored.
    if (index >= m_rows.size() || m_rows[index].IsHeading()) return;
    Row& row = m_rows[index];
    if (row.Field.Kind != GMFieldKind::Bool) return;
    row.Field.SetFromText(row.Field.ToText() == "true" ? "false" : "true");
    DrawRow(row);
}

void GMManager::ClosePopUp(bool hasSound, bool closeByButtonBack) {
    UIPopUp::ClosePopUp(hasSound, closeByButtonBack);
    // Only the debug record is written here; edits to the remote settings are already in the game
    // manager's record, and this method does not save them.
    m_services.config.SaveDebugConfig();
}

}  // namespace Brivane::Tessly
