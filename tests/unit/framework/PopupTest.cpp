// Popups on a headless screen: one instance per template, the shared backdrop, the
// notification's callback after hiding, and the settings popup's switches persisting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineCore.h"
#include "engine/input/Input.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneManager.h"
#include "framework/IPopupHost.h"
#include "framework/PopupCatalog.h"
#include "framework/SoundManager.h"
#include "framework/UIPopUpManager.h"
#include "framework/UIPopUpNotification.h"
#include "framework/UIPopUpSetting.h"
#include "support/SessionFixture.h"

using namespace Brivane;
using namespace Brivane::Tessly;

namespace {
// The floors above the framework, as the popups see them: a vibration switch, a debug
// switch, a policy address, and a record of what was asked.
class FakePopupHost final : public IPopupHost {
  public:
    void LogEvent(const std::string& name) override { events.push_back(name); }
    void LogEventValue(const std::string& name, const std::string& value) override {
        events.push_back(name + " " + value);
    }
    bool IsVibrationOn() override { return vibration; }
    bool ChangeVibrationSetting() override { return vibration = !vibration; }
    bool IsDebugMode() override { return debug; }
    void OpenGMTool(UIPopUpManager& popups) override { debugPanelOn = &popups; }
    void OpenCloudSave(UIPopUpManager&) override {}
    std::string PolicyUrl() override { return policy; }
    std::string NewGameUrl() override { return {}; }
    void MarkRated() override {}
    void OpenUrl(const std::string& url) override { opened.push_back(url); }

    bool vibration = true;
    bool debug = false;
    std::string policy;
    std::vector<std::string> events;
    std::vector<std::string> opened;
    UIPopUpManager* debugPanelOn = nullptr;
};

class PopupTest : public SessionFixture {
  protected:
    void SetUp() override {
        SessionFixture::SetUp();
        OpenScreen();
    }
    // A bare screen with its popup layer over this session.
    void OpenScreen() {
        E().Scenes().Register(0, "MenuHome", [](engine::Node&) {});
        E().Scenes().LoadScene(0);
        E().Step(0);
        manager = UIPopUpManager::Attach(*E().SceneRoot(), Services());
    }
    PopupServices Services() { return {E(), S().Sound(), S().Review(), host, catalog}; }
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
        ASSERT_EQ(E().GetInput().HitTest(c), node) << node->Path() << " is covered";
        E().GetInput().PointerDown(c);
        E().GetInput().PointerUp(c);
    }

    FakePopupHost host;
    PopupCatalog catalog;
    UIPopUpManager* manager = nullptr;
};
}  // namespace

TEST_F(PopupTest, ReopeningReusesTheInstanceBringsItToTheFrontAndRedraws) {
    UIPopUpSetting* first = OpenSettings(false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetNode().scale.x, 0.7f);
    E().Advance(0.5);
    EXPECT_FLOAT_EQ(first->GetNode().scale.x, 1.0f);
    engine::Node* status = first->GetNode().FindDeep("SoundStatus");
    EXPECT_EQ(status->GetImage()->texture, "Textures/UI/sound_on");

    manager->CreatePopUp("Prefabs/UI_PopUp_UpdateGame", PopUpAppearType::None, 0);
    S().Sound().ChangeSoundSetting();  // changed elsewhere while the popup is open
    // Reopened half-way through its appearance, it still comes back to its full size.
    UIPopUpSetting* again = OpenSettings(false);
    E().Advance(0.1);
    again = OpenSettings(false);
    EXPECT_EQ(again, first);
    EXPECT_EQ(manager->Popups().size(), 2u);
    EXPECT_EQ(manager->ShownPopupNames(), std::vector<std::string>{"UI_PopUp_Setting"});
    EXPECT_EQ(manager->CoveredPopupNames(), std::vector<std::string>{"UI_PopUp_UpdateGame"});
    EXPECT_EQ(&first->GetNode().Parent()->Child(first->GetNode().Parent()->ChildCount() - 1),
              &first->GetNode());
    EXPECT_EQ(status->GetImage()->texture, "Textures/UI/sound_off");
    E().Advance(0.5);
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
    E().Advance(0.5);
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
    E().Advance(0.5);
    Click(popup->FindDeep("BtnOk"));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(hiddenWhenCalled);

    manager->m_prefBoardNotify.clear();  // a screen without a notification template
    manager->CreateNotificationPopUp("x", "y");
    EXPECT_FALSE(manager->IsAnyPopupActive());
}

TEST_F(PopupTest, SettingsTogglesPersistAcrossARestartAndPolicyOpensOnlyWebAddresses) {
    UIPopUpSetting* s = OpenSettings(false);
    E().Advance(0.5);
    engine::Node& root = s->GetNode();
    Click(root.FindDeep("BtnSound"));
    Click(root.FindDeep("BtnMusic"));
    Click(root.FindDeep("BtnVibration"));
    EXPECT_EQ(root.FindDeep("MusicStatus")->GetImage()->texture, "Textures/UI/music_off");
    EXPECT_EQ(root.FindDeep("VibrationStatus")->GetImage()->texture, "Textures/UI/vibration_off");

    EXPECT_FALSE(host.vibration);
    host.policy = "file:///etc/passwd";
    Click(root.FindDeep("BtnPolicy"));
    // Not a web address: the notice shipped with the game stands in for it.
    EXPECT_EQ(manager->ShownPopupNames().front(), "UI_PopUp_Privacy");
    manager->CloseNewestPopUp();
    E().Advance(0.5);
    host.policy = "https://example.com/policy";
    Click(root.FindDeep("BtnPolicy"));
    EXPECT_EQ(host.opened, (std::vector<std::string>{"https://example.com/policy"}));

    // With the debug switch on, the debug button asks for the panel on this screen.
    host.debug = true;
    s->Setup(false);
    Click(root.FindDeep("BtnGMTool"));
    EXPECT_EQ(host.debugPanelOn, manager);

    // A new process over the same data folder draws the switches as they were left.
    RestartSession();
    OpenScreen();
    UIPopUpSetting* again = OpenSettings(false);
    ASSERT_NE(again, nullptr);
    E().Advance(0.5);
    EXPECT_EQ(again->GetNode().FindDeep("SoundStatus")->GetImage()->texture, "Textures/UI/sound_off");
    EXPECT_EQ(again->GetNode().FindDeep("MusicStatus")->GetImage()->texture, "Textures/UI/music_off");

    std::string err;
    std::filesystem::path shot =
        std::filesystem::path(TESSLY_GEN_ASSETS_DIR).parent_path() / "popup-settings.png";
    EXPECT_TRUE(E().Screenshot(shot, &err)) << err;
}
