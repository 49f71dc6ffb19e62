// Popups on a headless screen: one instance per template, the shared backdrop, the
// notification's callback after hiding, and the settings popup's switches persisting.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/scene/Node.h"
#include "engine/storage/PreferenceStore.h"
#include "framework/GameServices.h"
#include "framework/SoundManager.h"
#include "framework/UIPopUpHooks.h"
#include "framework/UIPopUpManager.h"
#include "framework/UIPopUpNotification.h"
#include "framework/UIPopUpSetting.h"
#include "support/SessionFixture.h"

using namespace Brivane;

namespace {
class PopupTest : public ::testing::Test {
  protected:
    PopupTest() : engine(Options()) {
        dir =
            std::filesystem::temp_directory_path() /
            ("tessly-popup-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::string err;
        EXPECT_TRUE(engine.Init(&err)) << err;
        session = std::make_unique<Tessly::Session>(engine, Tessly::TestSessionOptions(dir));
        UIPopUpHooks::Reset();
        engine.Scenes().Register(0, "MenuHome", [](engine::Node&) {});
        engine.Scenes().LoadScene(0);
        engine.Step(0);
        manager = UIPopUpManager::Attach(*engine.SceneRoot());
    }
    ~PopupTest() override {
        session.reset();
        UIPopUpHooks::Reset();
        std::filesystem::remove_all(dir);
    }
    static engine::EngineOptions Options() {
        engine::EngineOptions o;
        o.headless = true;
        o.audio = false;
        o.assetRoots = {TESSLY_ASSETS_DIR, TESSLY_GEN_ASSETS_DIR};
        return o;
    }
    UIPopUpSetting* OpenSettings(bool isMainGame) {
        auto* s = manager->CreatePopUp<UIPopUpSetting>("Prefabs/UI_PopUp_Setting",
                                                       PopUpAppearType::ScaleSmallToBig, 0.4f);
        if (s) s->Setup(isMainGame);
        return s;
    }
    // Clicks the button through the real hit test at its centre.
    void Click(engine::Node* node) {
        ASSERT_NE(node, nullptr);
        engine::Vec2 c = node->LocalToWorld(node->LocalRect().Center());
        ASSERT_EQ(engine.GetInput().HitTest(c), node) << node->Path() << " is covered";
        engine.GetInput().PointerDown(c);
        engine.GetInput().PointerUp(c);
    }

    engine::Engine engine;
    std::filesystem::path dir;
    std::unique_ptr<Tessly::Session> session;
    UIPopUpManager* manager = nullptr;
};
}  // namespace

TEST_F(PopupTest, ReopeningReusesTheInstanceBringsItToTheFrontAndRedraws) {
    UIPopUpSetting* first = OpenSettings(false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetNode().scale.x, 0.7f);
    engine.Advance(0.5);
    EXPECT_FLOAT_EQ(first->GetNode().scale.x, 1.0f);
    engine::Node* status = first->GetNode().FindDeep("SoundStatus");
    EXPECT_EQ(status->GetImage()->texture, "Textures/UI/sound_on");

    manager->CreatePopUp("Prefabs/UI_PopUp_UpdateGame", PopUpAppearType::None, 0);
    SoundManager::Instance().ChangeSoundSetting();  // changed elsewhere while the popup is open
    // Reopened half-way through its appearance, it still comes back to its full size.
    UIPopUpSetting* again = OpenSettings(false);
    engine.Advance(0.1);
    again = OpenSettings(false);
    EXPECT_EQ(again, first);
    EXPECT_EQ(manager->Popups().size(), 2u);
    EXPECT_EQ(manager->ShownPopupNames(), std::vector<std::string>{"UI_PopUp_Setting"});
    EXPECT_EQ(manager->CoveredPopupNames(), std::vector<std::string>{"UI_PopUp_UpdateGame"});
    EXPECT_EQ(&first->GetNode().Parent()->Child(first->GetNode().Parent()->ChildCount() - 1),
              &first->GetNode());
    EXPECT_EQ(status->GetImage()->texture, "Textures/UI/sound_off");
    engine.Advance(0.5);
    EXPECT_FLOAT_EQ(first->GetNode().scale.x, 1.0f);

    // Home on the level screen only, policy on the home screen only, debug button hidden.
    EXPECT_FALSE(first->GetNode().FindDeep("BtnHome")->ActiveSelf());
    EXPECT_TRUE(first->GetNode().FindDeep("BtnPolicy")->ActiveSelf());
    EXPECT_FALSE(first->GetNode().FindDeep("BtnGMTool")->ActiveSelf());
    first->Setup(true);
    EXPECT_TRUE(first->GetNode().FindDeep("BtnHome")->ActiveSelf());
    EXPECT_FALSE(first->GetNode().FindDeep("BtnPolicy")->ActiveSelf());
}

TEST_F(PopupTest, BackdropStaysWhileAnyShownPopupIsLeft) {
    manager->CreatePopUp("Prefabs/UI_PopUp_TutorialBooster", PopUpAppearType::None, 0, {}, true, false, true);
    EXPECT_FALSE(manager->IsBlackBGShown());
    manager->CloseNewestPopUp();

    engine::Node* a =
        manager->CreatePopUp("Prefabs/UI_PopUp_Setting", PopUpAppearType::ScaleSmallToBig, 0.4f);
    engine::Node* b = manager->CreatePopUp("Prefabs/UI_PopUp_Golden", PopUpAppearType::MoveDownToUp, 0.4f);
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(manager->IsBlackBGShown());
    engine.Advance(0.5);
    Click(b->FindDeep("BtnClose"));
    EXPECT_FALSE(b->ActiveSelf());
    EXPECT_TRUE(manager->IsBlackBGShown());
    EXPECT_TRUE(manager->IsAnyPopupActive());
    manager->CloseNewestPopUp();
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_FALSE(manager->IsBlackBGShown());
    EXPECT_FALSE(manager->IsAnyPopupActive());
    EXPECT_EQ(manager->Popups().size(), 3u);  // kept hidden for reuse
}

TEST_F(PopupTest, NotificationCallbackRunsAfterThePopupIsHidden) {
    bool hiddenWhenCalled = false;
    int calls = 0;
    manager->CreateNotificationPopUp("No video", "Try again later", [&] {
        ++calls;
        hiddenWhenCalled = !manager->IsAnyPopupActive() && !manager->IsBlackBGShown();
    });
    engine::Node* popup = manager->Popups().front();
    EXPECT_EQ(popup->FindDeep("TxtTitle")->GetText()->text, "No video");
    engine.Advance(0.5);
    Click(popup->FindDeep("BtnOk"));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(hiddenWhenCalled);

    manager->m_prefBoardNotify.clear();  // a screen without a notification template
    manager->CreateNotificationPopUp("x", "y");
    EXPECT_FALSE(manager->IsAnyPopupActive());
}

TEST_F(PopupTest, SettingsTogglesPersistAcrossARestartAndPolicyOpensOnlyWebAddresses) {
    UIPopUpSetting* s = OpenSettings(false);
    engine.Advance(0.5);
    engine::Node& root = s->GetNode();
    Click(root.FindDeep("BtnSound"));
    Click(root.FindDeep("BtnMusic"));
    Click(root.FindDeep("BtnVibration"));
    EXPECT_EQ(root.FindDeep("MusicStatus")->GetImage()->texture, "Textures/UI/music_off");
    EXPECT_EQ(root.FindDeep("VibrationStatus")->GetImage()->texture, "Textures/UI/vibration_off");

    std::vector<std::string> opened;
    UIPopUpHooks::Get().OpenUrl = [&](const std::string& url) { opened.push_back(url); };
    UIPopUpHooks::Get().PolicyUrl = [] { return std::string("file:///etc/passwd"); };
    Click(root.FindDeep("BtnPolicy"));
    // Not a web address: the notice shipped with the game stands in for it.
    EXPECT_EQ(manager->ShownPopupNames().front(), "UI_PopUp_Privacy");
    manager->CloseNewestPopUp();
    engine.Advance(0.5);
    UIPopUpHooks::Get().PolicyUrl = [] { return std::string("https://example.com/policy"); };
    Click(root.FindDeep("BtnPolicy"));
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/policy"}));

    // A new process over the same data folder.
    session.reset();
    session = std::make_unique<Tessly::Session>(engine, Tessly::TestSessionOptions(dir));
    EXPECT_EQ(GameServices::Prefs().GetInt("sound_status", -1), 0);
    EXPECT_EQ(GameServices::Prefs().GetInt("music_status", -1), 0);
    EXPECT_EQ(GameServices::Prefs().GetInt("vibration_status", -1), 0);
    s->UpdateView();
    EXPECT_EQ(root.FindDeep("SoundStatus")->GetImage()->texture, "Textures/UI/sound_off");
    Click(root.FindDeep("BtnVibration"));
    EXPECT_EQ(GameServices::Prefs().GetInt("vibration_status", -1), 1);

    std::string err;
    std::filesystem::path shot =
        std::filesystem::path(TESSLY_GEN_ASSETS_DIR).parent_path() / "popup-settings.png";
    EXPECT_TRUE(engine.Screenshot(shot, &err)) << err;
}
