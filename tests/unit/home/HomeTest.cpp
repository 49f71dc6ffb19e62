// The home screen, decorate home and collections, driven headless on the real layout.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "analytics/TrackingManager.h"
#include "app/PopupHost.h"
#include "app/Scenes.h"
#include "app/driver/HomeDriver.h"
#include "config/GameManager.h"
#include "engine/EngineCore.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/PreferenceStore.h"
#include "framework/SceneID.h"
#include "framework/UILoadingSceneController.h"
#include "framework/UIPopUpManager.h"
#include "home/DecorateHomeController.h"
#include "home/DecorateHomeItem.h"
#include "home/HomeScene.h"
#include "home/HomeWidgets.h"
#include "home/MenuHomeController.h"
#include "home/UIBoardDecorateController.h"
#include "home/UIButtonDecorateHome.h"
#include "home/UICollectionScreen.h"
#include "home/UIDecorateButtonUpgrade.h"
#include "home/UIUserInformation.h"
#include "profile/EarnedRewards.h"
#include "profile/LifeManager.h"
#include "profile/ProfileManager.h"
#include "support/SessionFixture.h"

namespace Brivane::Tessly::HomeTest {

namespace fs = std::filesystem;

// Runs the home screen's tabs, play button, top bar, decorate board and collections on the real
// layout. A test usually writes its starting state into the session's profile, opens the scene so
// that the widgets are built from that state, and then calls a handler or a node's click callback.
// Animations move on only when the engine is advanced, so checks made before and after an advance
// see different stages. Results are read both from the widgets and from the profile, which the
// screen and the test share.
class HomeFixture : public SessionFixture {
  protected:
    void SetUp() override {
        SessionFixture::SetUp();
        // The game manager's configuration, as start-up loads it.
        S().Game().LoadChestContentConfig(false);
        S().Game().InitializeTessly();
        S().Profile().Initialize();
        S().Lives().Initialize();
    }
    void TearDown() override {
        SessionFixture::TearDown();
    }
    void OpenHome() {
        RegisterHomeScene(S());
        E().Scenes().LoadScene(SceneID::MenuHome);
        E().Advance(0.05);
    }
    // Gives null when no scene is loaded or the behaviour is not in it.
    template <class T>
    T* Find() {
        engine::Node* root = E().SceneRoot();
        return root ? root->GetBehaviourInChildren<T>() : nullptr;
    }
    engine::Node* Node(const char* name) { return E().SceneRoot()->FindDeep(name); }
    // Calls the node's own callback with its world position, without any hit test, so whatever
    // lies on top of the node does not matter. A failed assertion leaves only this helper; the
    // calling test goes on.
    void Click(engine::Node* n) {
        ASSERT_NE(n, nullptr);
        ASSERT_TRUE(n->GetPointer() && n->GetPointer()->onClick) << n->Path();
        n->GetPointer()->onClick({n->WorldPosition(), n});
    }
    // An empty list means that no popup is shown, but also that the scene has no popup manager.
    std::vector<std::string> Popups() {
        auto* m = Find<UIPopUpManager>();
        return m ? m->ShownPopupNames() : std::vector<std::string>{};
    }
    // Writes a screenshot when TESSLY_HOME_SHOTS names a folder.
    void Shot(const std::string& name) {
        if (const char* dir = std::getenv("TESSLY_HOME_SHOTS")) {
            std::string err;
            // Once a folder is named, a picture that cannot be written fails the test and prints
            // the reason.
            EXPECT_TRUE(E().Screenshot(fs::path(dir) / (name + ".png"), &err)) << err;
        }
    }
    ProfileManager& Profile() { return S().Profile(); }
    // The slide takes between 0.2 and 0.4 seconds, so half a second later the decorate tab is in
    // place and the slide no longer ignores taps.
    void GoToDecorate() {
        Find<MenuHomeController>()->OnButtonChangeTab(0);
        E().Advance(0.5);
    }
};

TEST_F(HomeFixture, TabsSlideOneAtATimeAndIgnoreTheCurrentTab) {
    OpenHome();
    Shot("home_main");
    auto* menu = Find<MenuHomeController>();
    ASSERT_NE(menu, nullptr);
    // The home screen opens on tab 1, the main one; 0 is decorate and 2 is the collection.
    EXPECT_EQ(menu->CurrentTab(), 1);
    menu->OnButtonChangeTab(1);  // the current tab
    EXPECT_FALSE(menu->IsTabMoving());
    menu->OnButtonChangeTab(0);
    EXPECT_TRUE(menu->IsTabMoving());
    menu->OnButtonChangeTab(2);  // during the slide: ignored
    E().Advance(0.2);
    EXPECT_TRUE(menu->IsTabMoving());
    E().Advance(0.2);
    EXPECT_FALSE(menu->IsTabMoving());
    // The slide ends on tab 0, so the tap on tab 2 was dropped, not kept for later.
    EXPECT_EQ(menu->CurrentTab(), 0);
    // After the slide only the current tab's node stays active.
    EXPECT_TRUE(Node("TabDecorate")->ActiveSelf());
    EXPECT_FALSE(Node("TabMain")->ActiveSelf());
    EXPECT_FALSE(Node("TabCollection")->ActiveSelf());
    Shot("home_decorate");
    menu->OnButtonChangeTab(2);
    E().Advance(0.5);
    EXPECT_EQ(menu->CurrentTab(), 2);
    Shot("home_collection");
}

TEST_F(HomeFixture, PlayButtonLookFollowsTheDifficulty) {
    struct Case {
        LevelDifficulty difficulty;
        const char* look;
        float labelY;
    } cases[] = {{LevelDifficulty::Normal, "Normal", 33},
                 {LevelDifficulty::Hard, "Hard", 48},
                 {LevelDifficulty::SuperHard, "SuperHard", 48}};
    const int level = Profile().Level();
    for (const Case& c : cases) {
        // The difficulty list is the game manager's, whatever version the settings chose.
        S().Game().LevelDifficultConfig.ListLevels = {{level, c.difficulty}};
        // The scene is loaded anew for each case, so the buttons are built from the difficulty
        // list just set.
        OpenHome();
        engine::Node* play = Node("BtnPlay");
        EXPECT_EQ(PlayButtonLookName(*play), c.look);
        // Hard and super hard share the higher label position, 48 instead of 33, so the label
        // alone does not tell them apart.
        EXPECT_FLOAT_EQ(play->FindDeep("TxtLevel")->position.y, c.labelY);
        EXPECT_EQ(PlayButtonLookName(*Node("BtnPlaySmall")), c.look);
        if (c.difficulty == LevelDifficulty::SuperHard) Shot("home_superhard");
    }
    // The level starts through the game manager: a life is taken and the curtain closes.
    const int lives = Profile().Life();
    Click(Node("BtnPlay"));
    EXPECT_EQ(Profile().Life(), lives - 1);
    EXPECT_TRUE(S().Loading().IsLoading());
}

TEST_F(HomeFixture, EarnedRewardsFlyInAndTheCountersReset) {
    Profile().Change(false, [](UserDataModel& r) { r.Coin = 1000; });
    Profile().SetPoint(6);
    Profile().SetLife(5);
    EarnedRewards& earned = S().Profile().Earned();
    // The earned amounts are already part of the totals set above. They only tell the bar how far
    // back to start: 1000 - 300 = 700.
    earned.Add(EarnedRewards::Kind::Coin, 300);
    earned.Add(EarnedRewards::Kind::Life, 2);
    earned.Add(EarnedRewards::Kind::Hammer, 2);
    OpenHome();
    auto* bar = Find<UIUserInformation>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->CoinShown(), 700);
    // The counter is emptied as soon as the screen takes it, while the bar still shows 700, so the
    // profile's total and not this counter holds the coins from here on.
    EXPECT_EQ(earned.Peek(EarnedRewards::Kind::Coin), 0);
    int most = 700;
    // The loop ends when the total is reached or after 200 frames, about 3.3 simulated seconds.
    for (int i = 0; i < 200 && bar->CoinShown() != 1000; ++i) {
        E().Advance(1.0 / 60);
        // The final total is left out, so this keeps the highest value shown before the last coin:
        // 700 + 9 * 30 = 970. A jump straight to 1000 would leave it at 700.
        if (bar->CoinShown() != 1000) most = std::max(most, bar->CoinShown());
    }
    EXPECT_EQ(most, 970) << "ten coins count the 300 up, 30 each, the last landing on the total";
    EXPECT_EQ(bar->CoinShown(), 1000);
    E().Advance(0.4);
    Shot("home_flyin");
    // Lives and hammers also fly in, so the bar gets several more seconds before it must be at
    // rest.
    E().Advance(6);
    EXPECT_FALSE(bar->IsFlying());
    EXPECT_EQ(bar->LifeShown(), 5);
    EXPECT_EQ(bar->PointShown(), 6);
    EXPECT_EQ(bar->LifeTimerText(), "Full");
    EXPECT_EQ(earned.Peek(EarnedRewards::Kind::Life), 0);
    EXPECT_EQ(earned.Peek(EarnedRewards::Kind::Hammer), 0);
}

TEST_F(HomeFixture, LifeButtonOpensTheRefillOnlyBelowFullLives) {
    std::vector<std::string> asked;
    S().Popups().Catalog().SetRewardPopupSetup(
        [&asked](engine::Node&, const std::string& where) { asked.push_back(where); });
    OpenHome();
    // The profile starts with full lives, so this first click must open nothing.
    Click(Node("BoxLife"));
    EXPECT_TRUE(Popups().empty());
    // Five lives count as full, so four is the highest number at which the refill is offered.
    Profile().SetLife(4);
    Click(Node("BoxLife"));
    EXPECT_EQ(Popups(), std::vector<std::string>{"UI_PopUp_LifeRefill"});
}

TEST_F(HomeFixture, AnUpgradeNeedsThePriceInPointsAndCostsOne) {
    Profile().SetPoint(0);
    OpenHome();
    GoToDecorate();
    auto* board = Find<UIBoardDecorateController>();
    ASSERT_NE(board, nullptr);
    ASSERT_NE(board->Map(), nullptr);
    ASSERT_EQ(board->Map()->Items().size(), 5u);
    UIDecorateButtonUpgrade* first = board->UpgradeButtons()[0];
    // With no points the purchase stops at the dialog that asks for more; nothing is upgraded.
    first->OnButtonBuy();
    EXPECT_EQ(Popups(), std::vector<std::string>{"UI_PopUp_PointRequire"});
    // The dialog is closed and given time to leave before the purchase is tried again.
    Find<UIPopUpManager>()->CloseNewestPopUp();
    E().Advance(0.5);

    DecorateHomeItem* item = first->Item();
    Profile().UpgradeDecorateItem(item->ID, 2);
    // The item was raised through the profile and not through this button, so the button is told
    // to read the new level before it is pressed.
    first->UpdateView();
    const int price = item->ItemData->LevelData(3)->Price;
    // Exactly the price is enough, which tests the lower edge of the condition.
    Profile().SetPoint(price);
    // The upgrade is reported once (by the profile), and so is the item's completion.
    TrackingManager& tracking = S().Tracking();
    ASSERT_FALSE(tracking.IsServiceReady());  // events wait in the queue, so they can be counted
    // Events may be waiting already from opening the screen, so only the growth of the queue is
    // counted.
    const std::size_t queued = tracking.QueuedCount();
    first->OnButtonBuy();
    EXPECT_EQ(tracking.QueuedCount() - queued, 2u)
        << "decorate_upgrate_item and decorate_completed_item, once each";
    EXPECT_EQ(Profile().DecorateLevelItem(item->ID), 3);
    // The price is an amount that must be held, not the amount paid: a single point is taken,
    // which leaves price - 1.
    EXPECT_EQ(Profile().Point(), price - 1);
    E().Advance(1.0);
    Shot("decorate_upgrading");
    E().Advance(3.0);
    // Level 3 is an item's last level, so its button disappears once the upgrade has played out.
    EXPECT_FALSE(first->GetNode().ActiveSelf());  // the item is complete
}

TEST_F(HomeFixture, CompletingAMapCelebratesAndUnlocksTheNext) {
    Profile().SetPoint(50);
    Profile().Change(false, [](UserDataModel& r) {
        auto& items = r.DecorateData.ListItemUnlocked;
        // Map 1 has five items with three levels each. Four finished items and one at level 2 make
        // 4 * 3 + 2 = 14 of 15 steps.
        for (int id : {101, 102, 103, 104}) items.push_back({id, 3});
        items.push_back({105, 2});
    });
    OpenHome();
    GoToDecorate();
    auto* board = Find<UIBoardDecorateController>();
    EXPECT_EQ(board->Progress().Progress, 14);
    EXPECT_TRUE(Popups().empty());
    Shot("decorate_map1");
    // Finished items have hidden buttons, so this buys just the one missing step, item 105 from
    // level 2 to 3.
    for (UIDecorateButtonUpgrade* b : board->UpgradeButtons())
        if (b->GetNode().ActiveSelf()) b->OnButtonBuy();
    EXPECT_EQ(board->Progress().Progress, 15);
    EXPECT_EQ(Popups(), std::vector<std::string>{"UI_PopUp_Decorate_Completed"});
    // The large and the small entry button both have to learn that the map is complete.
    EXPECT_TRUE(board->EntryButton()->IsCompletedMap());
    EXPECT_TRUE(board->SmallEntryButton()->IsCompletedMap());
    E().Advance(2.0);
    Shot("decorate_completed");
    board->EntryButton()->OnButtonUnlockMap();
    board->EntryButton()->OnButtonUnlockMap();  // a second tap does not skip a map
    // Two taps came in, yet the map moved only from 1 to 2.
    EXPECT_EQ(Profile().Decorate_CurrentLevel(), 2);
}

TEST_F(HomeFixture, TheLastMapCompleteOffersNoUnlock) {
    Profile().SetDecorate_CurrentLevel(14);
    Profile().Change(false, [](UserDataModel& r) {
        // Item ids are the map number times 100 plus the item's place, here 1401 to 1405, all at
        // their last level.
        for (int k = 1; k <= 5; ++k) r.DecorateData.ListItemUnlocked.push_back({1400 + k, 3});
    });
    OpenHome();
    auto* board = Find<UIBoardDecorateController>();
    EXPECT_EQ(board->Progress().Progress, 15);
    EXPECT_TRUE(board->Progress().IsCompleted);
    // The progress is full, but there is no map after this one, so the entry button does not offer
    // an unlock.
    EXPECT_FALSE(board->EntryButton()->IsCompletedMap());
    // Opening a map that is already complete shows no celebration; in the test above it appeared
    // with the upgrade that finished the map.
    EXPECT_TRUE(Popups().empty());
    // A stored map of 0 reads as map 1.
    Profile().Change(false, [](UserDataModel& r) { r.DecorateData.CurrentLevel = 0; });
    EXPECT_EQ(Profile().Decorate_CurrentLevel(), 1);
}

TEST_F(HomeFixture, CollectionsMarkTheChosenOwnedTheme) {
    Profile().Change(false, [](UserDataModel& r) { r.ListThemeID = {1, 2}; });
    Profile().SetCurrentThemeID(1);
    Profile().SetDecorate_CurrentLevel(3);
    OpenHome();
    Find<MenuHomeController>()->OnButtonChangeTab(2);
    E().Advance(0.5);
    auto* themes = Find<UICollectionThemeController>();
    ASSERT_NE(themes, nullptr);
    const auto& cards = themes->Cards();
    // Two themes are owned, so a third card is needed for the tap on a theme that is not.
    ASSERT_GE(cards.size(), 3u);
    EXPECT_TRUE(cards[0]->IsSelected());
    cards[1]->OnButtonTheme();
    EXPECT_EQ(Profile().CurrentThemeID(), cards[1]->ThemeID());
    // Choosing one card has to clear the mark on the other, so that a single theme looks chosen.
    EXPECT_FALSE(cards[0]->IsSelected());
    EXPECT_TRUE(cards[1]->GetNode().FindDeep("Selected")->ActiveSelf());
    cards[2]->OnButtonTheme();  // not owned: nothing changes
    EXPECT_EQ(Profile().CurrentThemeID(), cards[1]->ThemeID());
    Shot("collection_themes");
    Find<UICollectionScreenController>()->OnButtonChangeTab(1);
    E().Advance(0.1);
    // The current map is 3, and the count of 2 matches the maps before it.
    EXPECT_EQ(Find<UICollectionMapController>()->Count(), 2);
    Shot("collection_maps");
}

}  // namespace Brivane::Tessly::HomeTest
