// The debug panel: on creation it keeps references to the debug record and to the
// remote settings record and builds a heading and one editor per field of each, in
// declaration order (a toggle for a bool; a typed field for a number, whole or decimal
// and within the field's range, or for a string). Every committed change goes into its
// record at once. The rows sit in one scrolling list under a filter box that keeps the
// fields whose names contain its text. Closing hides the panel and writes the debug
// record to "debug_data". SetField is the same edit by name (the driver's `gm-set`).
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "debug/DebugServices.h"
#include "debug/GMField.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextField.h"
#include "framework/UIPopUp.h"

namespace Brivane {
class BVDebugDataModel;
}

namespace Brivane::Tessly {

class RemoteConfigDataModel;

class GMManager : public UIPopUp {
  public:
    static constexpr std::string_view kTemplateName = "UI_PopUp_GMTool";
    static constexpr std::string_view kPrefab = "Prefabs/UI_PopUp_GMTool";
    static constexpr std::string_view DEBUG_HEADING = "Debug Config";
    static constexpr std::string_view REMOTE_HEADING = "Remote Config";

    // The row pieces (templates of the layout).
    std::string m_prefabHeading = "Prefabs/UI_PopUp_GMTool_Heading";
    std::string m_prefabToggle = "Prefabs/UI_PopUp_GMTool_Toggle";
    std::string m_prefabNumber = "Prefabs/UI_PopUp_GMTool_Number";
    std::string m_prefabText = "Prefabs/UI_PopUp_GMTool_Text";

    // One row of the panel: a heading (no field) or an editor.
    struct Row {
        std::string Heading;  // set on headings only
        GMField Field;        // set on editors only
        engine::Node* Node = nullptr;
        engine::Node* Value = nullptr;       // the value's text (toggles)
        engine::TextField* Input = nullptr;  // the typed value (numbers and strings)
        bool Shown = true;                   // kept by the filter
        bool IsHeading() const { return !Heading.empty(); }
    };

    enum class SetResult { Set, Ignored, Unknown };

    explicit GMManager(const DebugServices& services) : m_services(services) {}

    void Awake() override;
    void UpdateView() override;
    void ClosePopUp(bool hasSound, bool closeByButtonBack) override;

    // Sets a field by name from text: Unknown when no editor has that name, Ignored
    // when the text does not read as the field's kind (the field keeps its value).
    // A name is looked up in the debug record first, then in the remote settings.
    SetResult SetField(std::string_view name, std::string_view text);
    // The field's value as text, or nothing for an unknown name.
    std::optional<std::string> FieldText(std::string_view name) const;
    // A bool flips.
    void ToggleField(std::size_t row);

    const std::vector<Row>& Rows() const { return m_rows; }
    // Keeps the rows whose field names contain `text` (any case), with their headings.
    void SetFilter(std::string_view text);
    const std::string& Filter() const { return m_filterText; }
    std::size_t ShownFieldCount() const;
    engine::TextField* FilterField() const { return m_filter; }
    engine::ScrollView* List() const { return m_list; }

  protected:
    void BindButtons() override;
    BVDebugDataModel& DebugConfig() const { return *m_debugConfig; }
    const DebugServices& Services() const { return m_services; }

  private:
    void Build();
    void AddHeading(std::string_view text);
    void AddEditor(GMField field);
    void DrawRow(Row& row);
    void Layout();
    Row* FindRow(std::string_view name);
    const Row* FindRow(std::string_view name) const;

    DebugServices m_services;
    BVDebugDataModel* m_debugConfig = nullptr;
    RemoteConfigDataModel* m_remoteConfig = nullptr;
    engine::Node* m_content = nullptr;
    engine::TextField* m_filter = nullptr;
    engine::ScrollView* m_list = nullptr;
    std::string m_filterText;
    std::vector<Row> m_rows;
    float m_rowHeight = 100;
};

}  // namespace Brivane::Tessly
