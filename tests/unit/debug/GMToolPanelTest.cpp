// The debug panel on a headless screen with the real managers: hidden and unreachable
// with the switch off; with it on, opened from the settings popup, built from both
// records, edited through its buttons and by name, and closed with its steps reaching
// the player's record, the event bus and "debug_data".
#include <gtest/gtest.h>
#include <unistd.h>

#include <any>
#include <filesystem>

#include "config/BVGameConfig.h"
#include "config/GameManager.h"
#include "debug/Tessly_GMTool.h"
#include "debug/UIButtonGMTool.h"
#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/scene/Node.h"
#include "engine/storage/SaveStorage.h"
#include "framework/EventDispatcher.h"
#include "framework/EventID.h"
#include "framework/GameServices.h"
#include "framework/UIPopUpHooks.h"
#include "framework/UIPopUpManager.h"
#include "framework/UIPopUpSetting.h"
#include "profile/GameDataFilePath.h"
#include "profile/ProfileConfig.h"
#include "profile/ProfileManager.h"

using namespace Brivane;
using namespace Brivane::Tessly;

namespace {

class GMToolPanelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::EngineOptions o;
        o.headless = true;
        o.audio = false;
        o.assetRoots = {TESSLY_ASSETS_DIR, TESSLY_GEN_ASSETS_DIR};
        m_dir = std::filesystem::temp_directory_path() /
                ("tessly-gmtool-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_dir);
        o.dataDir = m_dir;
        m_engine = std::make_unique<engine::Engine>(o);
        std::string err;
        ASSERT_TRUE(m_engine->Init(&err)) << err;
        GameServices::InitForTests(m_engine.get(), m_dir);
        UIPopUpHooks::Reset();
        InstallDebugTools();
        m_engine->Scenes().Register(0, "MenuHome", [](engine::Node&) {});
        m_engine->Scenes().LoadScene(0);
        m_engine->Step(0);
        m_manager = UIPopUpManager::Attach(*m_engine->SceneRoot());
        ProfileManager::Instance().Initialize();
        m_engine->Advance(0.5);
    }
    void TearDown() override {
        SingletonRegistry::ResetAll();
        m_engine->Step(0);
        EventDispatcher::ResetInstance();
        UIPopUpHooks::Reset();
        ProfileConfig::Reset();
        GameServices::Shutdown();
        m_engine.reset();
        std::filesystem::remove_all(m_dir);
    }

    void Click(engine::Node* node) {
        ASSERT_NE(node, nullptr);
        const engine::Vec2 c = node->LocalToWorld(node->LocalRect().Center());
        ASSERT_EQ(m_engine->GetInput().HitTest(c), node) << node->Path() << " is covered";
        m_engine->GetInput().PointerDown(c);
        m_engine->GetInput().PointerUp(c);
    }
    UIPopUpSetting* OpenSettings() {
        auto* s =
            m_manager->CreatePopUp<UIPopUpSetting>("Prefabs/UI_PopUp_Setting", PopUpAppearType::None, 0);
        if (s) s->Setup(false);
        return s;
    }
    bool DebugDataExists() { return GameServices::Saves().Exists(BVGameConfig::DEBUG_DATA); }

    std::unique_ptr<engine::Engine> m_engine;
    std::filesystem::path m_dir;
    UIPopUpManager* m_manager = nullptr;
};

}  // namespace

TEST_F(GMToolPanelTest, SwitchedOffTheButtonsHideAndTheDebugRecordIsNeverTouched) {
    BVGameConfig& config = BVGameConfig::Instance();
    ASSERT_FALSE(config.IsDebugMode);  // the shipped settings file keeps it off
    EXPECT_FALSE(DebugDataExists());

    UIPopUpSetting* settings = OpenSettings();
    ASSERT_NE(settings, nullptr);
    EXPECT_FALSE(settings->GetNode().FindDeep("BtnGMTool")->ActiveSelf());

    engine::Node& button = m_engine->SceneRoot()->CreateChild("BtnDebug");
    button.AddBehaviour<UIButtonGMTool>();
    EXPECT_FALSE(button.ActiveSelf());
    EXPECT_EQ(UIButtonGMTool::OpenPanel(), nullptr);
    EXPECT_FALSE(DebugDataExists());
}

TEST_F(GMToolPanelTest, OpenedFromSettingsEditedAndClosedInOrder) {
    BVGameConfig& config = BVGameConfig::Instance();
    config.IsDebugMode = true;  // what a developer build with the switch on gives
    ASSERT_TRUE(config.LoadDebugConfig());
    config.DebugConfig.TileSet = -1;

    UIPopUpSetting* settings = OpenSettings();
    engine::Node* debugButton = settings->GetNode().FindDeep("BtnGMTool");
    ASSERT_TRUE(debugButton->ActiveSelf());
    Click(debugButton);
    m_engine->Advance(0.5);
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
    EXPECT_EQ(rows[1].Value->GetText()->text, "0");

    // On-screen editing: the stepper and the toggle of the first page.
    EXPECT_EQ(panel->CurrentPage(), 0);
    Click(rows[1].Node->FindDeep("BtnPlus"));
    Click(rows[1].Node->FindDeep("BtnPlus"));
    Click(rows[1].Node->FindDeep("BtnMinus"));
    EXPECT_EQ(config.DebugConfig.CurrentLevel, 1);
    EXPECT_EQ(rows[1].Value->GetText()->text, "1");
    ASSERT_EQ(rows[12].Field.Name, "IsSkipAds");
    Click(rows[12].Node->FindDeep("BtnToggle"));
    EXPECT_TRUE(config.IsSkipAds());

    // Paging wraps round; a later page shows the remote settings.
    Click(panelNode->FindDeep("BtnPrev"));
    EXPECT_EQ(panel->CurrentPage(), panel->PageCount() - 1);
    EXPECT_FALSE(rows[1].Node->ActiveSelf());
    EXPECT_TRUE(rows.back().Node->ActiveSelf());
    Click(panelNode->FindDeep("BtnNext"));
    EXPECT_EQ(panel->CurrentPage(), 0);

    // By name: the precise path, with refused text changing nothing.
    EXPECT_EQ(panel->SetField("CurrentLevel", "12"), GMManager::SetResult::Set);
    EXPECT_EQ(panel->SetField("BoosterPopCount", "4"), GMManager::SetResult::Set);
    EXPECT_EQ(panel->SetField("BoosterUndoCount", "many"), GMManager::SetResult::Ignored);
    EXPECT_EQ(panel->SetField("CoinRefill", "250"), GMManager::SetResult::Set);
    EXPECT_EQ(panel->SetField("NoSuchField", "1"), GMManager::SetResult::Unknown);
    EXPECT_EQ(GameManager::Instance().RemoteConfigData().CoinRefill, 250);
    const int undoBefore = ProfileManager::Instance().UndoCount();

    // The closing steps, seen from the two events.
    std::vector<std::string> seen;
    EventDispatcher::Instance().RegisterListener(BVEventInGame::ON_DISPLAY_BOOSTER,
                                                 EventHandler::Free(this, [&](const EventParam& p) {
                                                     EXPECT_FALSE(p.has_value());
                                                     EXPECT_EQ(ProfileManager::Instance().Level(), 12);
                                                     EXPECT_EQ(ProfileManager::Instance().PopCount(), 4);
                                                     seen.push_back("booster");
                                                 }));
    EventDispatcher::Instance().RegisterListener(
        BVEventInGame::ON_CHANGE_LEVEL_DATA_VERSION, EventHandler::Free(this, [&](const EventParam&) {
            EXPECT_TRUE(panelNode->ActiveSelf());  // the panel closes after the event
            seen.push_back("version");
        }));
    Click(panelNode->FindDeep("BtnClose"));
    EXPECT_EQ(seen, (std::vector<std::string>{"booster", "version"}));
    EXPECT_EQ(ProfileManager::Instance().UndoCount(), undoBefore);

    m_engine->Advance(0.5);
    EXPECT_NE(m_manager->ShownPopupNames().front(), "UI_PopUp_GMTool");
    auto stored = GameServices::Saves().Load(BVGameConfig::DEBUG_DATA, engine::SaveStorage::kDefaultKey);
    ASSERT_TRUE(stored.Ok()) << stored.message;
    auto record = engine::ReadRecord<BVDebugDataModel>(stored.value, "debug_data");
    ASSERT_TRUE(record) << record.Error();
    EXPECT_EQ(record.Value(), config.DebugConfig);
    EXPECT_EQ(record.Value().CurrentLevel, 12);
    EXPECT_TRUE(record.Value().IsSkipAds);

    // The player's record on disk carries the level and the booster count.
    auto user = GameServices::Saves().Load(GameDataFilePath::USER_DATA, GameDataFilePath::USER_DATA_KEY);
    ASSERT_TRUE(user.Ok());
    auto saved = engine::ReadRecord<UserDataModel>(user.value, "user_data");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved.Value().Level, 12);
    EXPECT_EQ(saved.Value().PopCount, 4);
}
