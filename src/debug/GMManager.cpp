// Debug panel: the rows built from the two field tables, paging, editing and closing.
#include "debug/GMManager.h"

#include <algorithm>
#include <cmath>

#include "config/BVGameConfig.h"
#include "config/GameManager.h"
#include "config/RemoteConfigDataModel.h"
#include "engine/Engine.h"
#include "engine/scene/Node.h"
#include "framework/Common.h"

namespace Brivane::Tessly {
namespace {

constexpr std::string_view kTag = "[GMTool]";
constexpr std::string_view kTextureOn = "Textures/UI/button_green";
constexpr std::string_view kTextureOff = "Textures/UI/button_grey";

void SetText(engine::Node* node, const std::string& text) {
    if (node && node->GetText()) node->GetText()->text = text;
}

void OnClick(engine::Node* node, std::function<void()> fn) {
    if (!node || !node->GetPointer()) return;
    node->GetPointer()->onClick = [fn = std::move(fn)](const engine::PointerEvent&) { fn(); };
}

}  // namespace

void GMManager::Awake() {
    m_debugConfig = &BVGameConfig::Instance().DebugConfig;
    m_remoteConfig = &GameManager::Instance().RemoteConfigData();
    Build();
    UIPopUp::Awake();
}

void GMManager::BindButtons() {
    BindButton("OnButtonNextPage", [this] { OnButtonNextPage(); });
    BindButton("OnButtonPrevPage", [this] { OnButtonPrevPage(); });
}

void GMManager::Build() {
    m_content = FindPart("Content");
    if (!m_content) m_content = &GetNode().CreateChild("Content");
    m_txtPage = FindPart("TxtPage");
    m_rowsPerPage = std::max(1, int(std::floor(m_content->RectSize().y / m_rowHeight)));

    AddHeading(DEBUG_HEADING);
    for (GMField& f : DebugConfigFields(*m_debugConfig)) AddEditor(std::move(f));
    AddHeading(REMOTE_HEADING);
    for (GMField& f : RemoteConfigEditFields(*m_remoteConfig)) AddEditor(std::move(f));
    ShowPage(0);
}

void GMManager::AddHeading(std::string_view text) {
    Row row;
    row.Heading = std::string(text);
    if (auto node = GetEngine()->Res().Instantiate(m_prefabHeading)) {
        row.Node = &m_content->AddChild(std::move(node));
        SetText(row.Node->FindDeep("TxtTitle"), row.Heading);
    }
    m_rows.push_back(std::move(row));
}

void GMManager::AddEditor(GMField field) {
    const std::string* prefab = &m_prefabText;
    if (field.Kind == GMFieldKind::Bool) prefab = &m_prefabToggle;
    if (field.Kind == GMFieldKind::Int || field.Kind == GMFieldKind::Float) prefab = &m_prefabNumber;

    Row row;
    row.Field = std::move(field);
    const std::size_t index = m_rows.size();
    if (auto node = GetEngine()->Res().Instantiate(*prefab)) {
        row.Node = &m_content->AddChild(std::move(node));
        row.Node->SetName("Field_" + row.Field.Name);
        SetText(row.Node->FindDeep("TxtName"), row.Field.Name);
        row.Value = row.Node->FindDeep("TxtValue");
        OnClick(row.Node->FindDeep("BtnToggle"), [this, index] { ToggleField(index); });
        OnClick(row.Node->FindDeep("BtnMinus"), [this, index] { StepField(index, -1); });
        OnClick(row.Node->FindDeep("BtnPlus"), [this, index] { StepField(index, +1); });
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
    } else {
        SetText(row.Value, text);
    }
}

void GMManager::UpdateView() {
    for (Row& row : m_rows) DrawRow(row);
    ShowPage(m_page);
}

int GMManager::PageCount() const {
    return std::max(1, int((m_rows.size() + m_rowsPerPage - 1) / m_rowsPerPage));
}

void GMManager::ShowPage(int page) {
    m_page = std::clamp(page, 0, PageCount() - 1);
    const float top = m_content ? m_content->RectSize().y / 2 : 0;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        engine::Node* node = m_rows[i].Node;
        if (!node) continue;
        const int slot = int(i) - m_page * m_rowsPerPage;
        const bool shown = slot >= 0 && slot < m_rowsPerPage;
        node->SetActive(shown);
        if (shown) node->position = {0, top - m_rowHeight * (float(slot) + 0.5f)};
    }
    SetText(m_txtPage, Common::Format("{0}/{1}", m_page + 1, PageCount()));
}

GMManager::Row* GMManager::FindRow(std::string_view name) {
    for (Row& row : m_rows)
        if (!row.IsHeading() && row.Field.Name == name) return &row;
    return nullptr;
}

const GMManager::Row* GMManager::FindRow(std::string_view name) const {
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
    if (index >= m_rows.size() || m_rows[index].IsHeading()) return;
    Row& row = m_rows[index];
    if (row.Field.Kind != GMFieldKind::Bool) return;
    row.Field.SetFromText(row.Field.ToText() == "true" ? "false" : "true");
    DrawRow(row);
}

void GMManager::StepField(std::size_t index, int direction) {
    if (index >= m_rows.size() || m_rows[index].IsHeading()) return;
    Row& row = m_rows[index];
    const std::string text = row.Field.ToText();
    if (row.Field.Kind == GMFieldKind::Int) {
        int value = 0;
        if (ParseGMInt(text, value)) {
            const long long next = static_cast<long long>(value) + direction;
            if (next >= INT32_MIN && next <= INT32_MAX) row.Field.SetFromText(std::to_string(next));
        }
    } else if (row.Field.Kind == GMFieldKind::Float) {
        float value = 0;
        if (ParseGMFloat(text, value))
            row.Field.SetFromText(FormatGMFloat(value + FLOAT_STEP * float(direction)));
    }
    DrawRow(row);
}

void GMManager::ClosePopUp(bool hasSound, bool closeByButtonBack) {
    UIPopUp::ClosePopUp(hasSound, closeByButtonBack);
    BVGameConfig::Instance().SaveDebugConfig();
}

}  // namespace Brivane::Tessly
