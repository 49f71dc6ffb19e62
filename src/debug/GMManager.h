// The debug panel: on creation it keeps references to the debug record and to the
// remote settings record and builds a heading and one editor per field of each, in
// declaration order (a toggle for a bool, a stepper for a number, a text box for a
// string). Every change goes into its record at once. The rows are shown a page at a
// time. Closing hides the panel and writes the debug record to "debug_data".
//
// The engine has no text entry yet: numbers step by their buttons, and the precise
// path for any field (a string, or a number far off) is SetField, which the driver's
// `gm-set` calls.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "debug/GMField.h"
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
    static constexpr float FLOAT_STEP = 0.5f;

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
        engine::Node* Value = nullptr;  // the value's text (editors)
        bool IsHeading() const { return !Heading.empty(); }
    };

    enum class SetResult { Set, Ignored, Unknown };

    void Awake() override;
    void UpdateView() override;
    void ClosePopUp(bool hasSound, bool closeByButtonBack) override;

    // Sets a field by name from text: Unknown when no editor has that name, Ignored
    // when the text does not read as the field's kind (the field keeps its value).
    // A name is looked up in the debug record first, then in the remote settings.
    SetResult SetField(std::string_view name, std::string_view text);
    // The field's value as text, or nothing for an unknown name.
    std::optional<std::string> FieldText(std::string_view name) const;
    // A bool flips; a number steps by one (0.5 for decimals) up or down.
    void ToggleField(std::size_t row);
    void StepField(std::size_t row, int direction);

    const std::vector<Row>& Rows() const { return m_rows; }
    int RowsPerPage() const { return m_rowsPerPage; }
    int PageCount() const;
    int CurrentPage() const { return m_page; }
    void ShowPage(int page);
    void OnButtonNextPage() { ShowPage(m_page + 1 < PageCount() ? m_page + 1 : 0); }
    void OnButtonPrevPage() { ShowPage(m_page > 0 ? m_page - 1 : PageCount() - 1); }

  protected:
    void BindButtons() override;
    BVDebugDataModel& DebugConfig() const { return *m_debugConfig; }

  private:
    void Build();
    void AddHeading(std::string_view text);
    void AddEditor(GMField field);
    void DrawRow(Row& row);
    Row* FindRow(std::string_view name);
    const Row* FindRow(std::string_view name) const;

    BVDebugDataModel* m_debugConfig = nullptr;
    RemoteConfigDataModel* m_remoteConfig = nullptr;
    engine::Node* m_content = nullptr;
    engine::Node* m_txtPage = nullptr;
    std::vector<Row> m_rows;
    int m_rowsPerPage = 14;
    float m_rowHeight = 100;
    int m_page = 0;
};

}  // namespace Brivane::Tessly
