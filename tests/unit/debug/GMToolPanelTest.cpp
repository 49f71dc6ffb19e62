// The debug panel on a headless screen with the real managers: hidden and unreachable
// with the switch off; with it on, opened from the settings popup, built from both
// records, edited through its buttons and by name, and closed with its steps reaching
// the player's record, the event bus and "debug_data".
#include <gtest/gtest.h>

#include <any>
#include <cctype>
#include <filesystem>

#include "app/PopupHost.h"
#include "app/driver/DebugDriver.h"
#include "app/driver/ScriptDriver.h"
#include "config/BVGameConfig.h"
#include "config/GameManager.h"
#include "debug/Tessly_GMTool.h"
#include "debug/UIButtonGMTool.h"
#include "engine/EngineCore.h"
#include "engine/input/Input.h"
#include "engine/input/KeyEvents.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/SaveStorage.h"
#include "framework/EventDispatcher.h"
#include "framework/EventID.h"
#include "framework/UIPopUpManager.h"
#include "framework/UIPopUpSetting.h"
#include "profile/GameDataFilePath.h"
#include "profile/ProfileManager.h"
#include "support/SessionFixture.h"

using namespace Brivane;
using namespace Brivane::Tessly;

namespace {

class GMToolPanelTest : public SessionFixture {
  protected:
    void SetUp() override {
        SessionFixture::SetUp();
        E().Scenes().Register(0, "MenuHome", [](engine::Node&) {});
        E().Scenes().LoadScene(0);
        E().Step(0);
        m_manager = UIPopUpManager::Attach(*E().SceneRoot(), S().Popups().Services());
        S().Profile().Initialize();
        E().Advance(0.5);
    }

    void Click(engine::Node* node) {
        ASSERT_NE(node, nullptr);
        const engine::Vec2 c = node->LocalToWorld(node->LocalRect().Center());
        ASSERT_EQ(E().GetInput().HitTest(c), node) << node->Path() << " is covered";
        E().GetInput().PointerDown(c);
        E().GetInput().PointerUp(c);
    }
    UIPopUpSetting* OpenSettings() {
        auto* s =
            m_manager->CreatePopUp<UIPopUpSetting>("Prefabs/UI_PopUp_Setting", PopUpAppearType::None, 0);
        if (s) s->Setup(false);
        return s;
    }
    bool DebugDataExists() { return S().Saves().Exists(BVGameConfig::DEBUG_DATA); }

    UIPopUpManager* m_manager = nullptr;
};

}  // namespace

TEST_F(GMToolPanelTest, SwitchedOffTheButtonsHideAndTheDebugRecordIsNeverTouched) {
    BVGameConfig& config = S().BuildConfig();
    ASSERT_FALSE(config.IsDebugMode);  // the shipped settings file keeps it off
    EXPECT_FALSE(DebugDataExists());

    UIPopUpSetting* settings = OpenSettings();
    ASSERT_NE(settings, nullptr);
    EXPECT_FALSE(settings->GetNode().FindDeep("BtnGMTool")->ActiveSelf());

    engine::Node& button = E().SceneRoot()->CreateChild("BtnDebug");
    button.AddBehaviour<UIButtonGMTool>(S().Popups().Debug(), *m_manager);
    EXPECT_FALSE(button.ActiveSelf());
    EXPECT_EQ(UIButtonGMTool::OpenPanel(S().Popups().Debug(), *m_manager), nullptr);
    EXPECT_FALSE(DebugDataExists());
}

TEST_F(GMToolPanelTest, OpenedFromSettingsEditedAndClosedInOrder) {
    BVGameConfig& config = S().BuildConfig();
    config.IsDebugMode = true;  // what a developer build with the switch on gives
    ASSERT_TRUE(config.LoadDebugConfig());
    config.DebugConfig.TileSet = -1;

    UIPopUpSetting* settings = OpenSettings();
    engine::Node* debugButton = settings->GetNode().FindDeep("BtnGMTool");
    ASSERT_TRUE(debugButton->ActiveSelf());
    Click(debugButton);
    E().Advance(0.5);
    ASSERT_FALSE(m_manager->ShownPopupNames().empty());
    EXPECT_EQ(m_manager->ShownPopupNames().front(), "UI_PopUp_GMTool");
    engine::Node* panelNode = m_manager->Popups().front();
    auto* panel = panelNode->GetBehaviour<Tessly_GMTool>();
    ASSERT_NE(panel, nullptr);

    // A heading, the debug record's editors, a heading, the remote settings' editors.
    const auto& rows = panel->Rows();
    const std::size_t remoteCount = RemoteConfigFields().size();
    ASSERT_EQ(rows.size(), 2 + 15 + remoteCount);
    EXPECT_EQ(rows[0].Heading, "Debug Config");
    EXPECT_EQ(rows[1].Field.Name, "CurrentLevel");
    EXPECT_EQ(rows[15].Field.Name, "CurrentCountry");
    EXPECT_EQ(rows[16].Heading, "Remote Config");
    EXPECT_EQ(rows[17].Field.Name, "ShowCoinAds");
    for (const auto& row : rows) ASSERT_NE(row.Node, nullptr);
    EXPECT_EQ(rows[1].Input->Value(), "0");

    // On-screen editing: a typed number committed with Enter, and a toggle further down
    // the list.
    Click(&rows[1].Input->GetNode());
    engine::PressKey(E(), "ctrl+a");
    engine::TypeText(E(), "1");
    engine::PressKey(E(), "Return");
    EXPECT_EQ(config.DebugConfig.CurrentLevel, 1);
    EXPECT_EQ(rows[1].Input->Value(), "1");
    ASSERT_EQ(rows[12].Field.Name, "IsSkipAds");
    Click(rows[12].Node->FindDeep("BtnToggle"));
    EXPECT_TRUE(config.IsSkipAds());

    // By name: the precise path, with refused text changing nothing.
    EXPECT_EQ(panel->SetField("CurrentLevel", "12"), GMManager::SetResult::Set);
    EXPECT_EQ(panel->SetField("BoosterPopCount", "4"), GMManager::SetResult::Set);
    EXPECT_EQ(panel->SetField("BoosterUndoCount", "many"), GMManager::SetResult::Ignored);
    EXPECT_EQ(panel->SetField("CoinRefill", "250"), GMManager::SetResult::Set);
    EXPECT_EQ(panel->SetField("NoSuchField", "1"), GMManager::SetResult::Unknown);
    EXPECT_EQ(S().Game().RemoteConfigData().CoinRefill, 250);
    const int undoBefore = S().Profile().UndoCount();

    // The closing steps, seen from the two events.
    std::vector<std::string> seen;
    S().Bus().RegisterListener(BVEventInGame::ON_DISPLAY_BOOSTER,
                               EventHandler::Free(this, [&](const EventParam& p) {
                                   EXPECT_FALSE(p.has_value());
                                   EXPECT_EQ(S().Profile().Level(), 12);
                                   EXPECT_EQ(S().Profile().PopCount(), 4);
                                   seen.push_back("booster");
                               }));
    S().Bus().RegisterListener(BVEventInGame::ON_CHANGE_LEVEL_DATA_VERSION,
                               EventHandler::Free(this, [&](const EventParam&) {
                                   EXPECT_TRUE(panelNode->ActiveSelf());  // the panel closes after the event
                                   seen.push_back("version");
                               }));
    Click(panelNode->FindDeep("BtnClose"));
    EXPECT_EQ(seen, (std::vector<std::string>{"booster", "version"}));
    EXPECT_EQ(S().Profile().UndoCount(), undoBefore);

    E().Advance(0.5);
    EXPECT_NE(m_manager->ShownPopupNames().front(), "UI_PopUp_GMTool");
    auto stored = S().Saves().Load(BVGameConfig::DEBUG_DATA, engine::SaveStorage::kDefaultKey);
    ASSERT_TRUE(stored.Ok()) << stored.message;
    auto record = engine::ReadRecord<BVDebugDataModel>(stored.value, "debug_data");
    ASSERT_TRUE(record) << record.Error();
    EXPECT_EQ(record.Value(), config.DebugConfig);
    EXPECT_EQ(record.Value().CurrentLevel, 12);
    EXPECT_TRUE(record.Value().IsSkipAds);

    // The player's record on disk carries the level and the booster count.
    auto user = S().Saves().Load(GameDataFilePath::USER_DATA, GameDataFilePath::USER_DATA_KEY);
    ASSERT_TRUE(user.Ok());
    auto saved = engine::ReadRecord<UserDataModel>(user.value, "user_data");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved.Value().Level, 12);
    EXPECT_EQ(saved.Value().PopCount, 4);
}

TEST_F(GMToolPanelTest, TypedEditsAndTheFilterThroughTheGameDriver) {
    BVGameConfig& config = S().BuildConfig();
    config.IsDebugMode = true;
    ASSERT_TRUE(config.LoadDebugConfig());
    ScriptDriver driver(E());
    RegisterDebugDriver(driver, S().Popups(), S());
    auto run = [&](const std::string& line) {
        nlohmann::json r = driver.Execute(line);
        EXPECT_FALSE(r.contains("error")) << line << " → " << r.dump();
        return r;
    };
    run("gm-open");
    E().Advance(0.5);
    auto* panel = m_manager->Popups().front()->GetBehaviour<Tessly_GMTool>();
    ASSERT_NE(panel, nullptr);
    const auto& rows = panel->Rows();
    auto row = [&](std::string_view name) -> const GMManager::Row& {
        for (const auto& r : rows)
            if (r.Field.Name == name) return r;
        ADD_FAILURE() << "no row " << name;
        return rows.front();
    };
    auto matching = [&](const std::string& part) {
        std::size_t n = 0;
        for (const auto& r : rows) {
            std::string name = r.Field.Name;
            for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
            if (!r.IsHeading() && name.find(part) != std::string::npos) ++n;
        }
        return n;
    };
    // Focuses the filter box, keeps the fields named like `part`, then Tab goes on to the
    // first field the filter kept.
    auto filter = [&](const std::string& part) {
        engine::Node& box = panel->FilterField()->GetNode();
        const engine::Vec2 c = box.LocalToWorld(box.LocalRect().Center());
        run("touch " + std::to_string(c.x) + " " + std::to_string(c.y));
        run("key ctrl+a");
        run("type " + part);
    };

    // The list keeps the matching fields (and their headings) and nothing else.
    filter("BoosterPop");
    nlohmann::json s = driver.Execute("state");
    EXPECT_EQ(s["debug"]["filter"], "BoosterPop");
    EXPECT_EQ(s["debug"]["fields"], matching("boosterpop"));
    EXPECT_FALSE(row("CurrentLevel").Node->ActiveSelf());
    EXPECT_TRUE(row("BoosterPopCount").Node->ActiveInHierarchy());
    // Letters never reach a count; a negative count is refused and changes nothing.
    run("key Tab");
    EXPECT_TRUE(row("BoosterPopCount").Input->IsFocused());
    run("type x7");
    run("key Return");
    EXPECT_EQ(config.DebugConfig.BoosterPopCount, 7);
    run("key Tab");  // from no focus to the filter, then on to the field
    nlohmann::json focus = run("key Tab");
    EXPECT_NE(focus["focus"].get<std::string>().find("Field_BoosterPopCount/Input"), std::string::npos)
        << focus;
    run("type -3");
    run("key Return");
    EXPECT_EQ(config.DebugConfig.BoosterPopCount, 7);
    EXPECT_TRUE(row("BoosterPopCount").Input->Invalid());
    run("key Escape");
    EXPECT_EQ(row("BoosterPopCount").Input->Value(), "7");

    // A string, typed whole.
    filter("CurrentCountry");
    run("key Tab");
    run("type VN");
    run("key Return");
    EXPECT_EQ(config.DebugConfig.CurrentCountry, "VN");

    // A decimal of the remote settings, when the record has one.
    for (const auto& r : rows) {
        if (r.IsHeading() || r.Field.Kind != GMFieldKind::Float) continue;
        filter(r.Field.Name);
        run("key Tab");
        ASSERT_TRUE(r.Input->IsFocused()) << r.Field.Name;
        run("type 2.5.1");
        run("key Return");
        EXPECT_EQ(r.Field.ToText(), "2.51") << r.Field.Name;
        break;
    }

    // An empty filter shows every field again.
    filter("x");
    run("key BackSpace");
    run("key Return");
    EXPECT_EQ(driver.Execute("state")["debug"]["fields"], matching(""));
}
