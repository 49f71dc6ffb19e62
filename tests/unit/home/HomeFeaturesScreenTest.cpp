// The lucky board, daily calendar and golden quest on the real home layout, headless.
// With TESSLY_SHOTS=DIR set, each case also writes a screenshot there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/Scenes.h"
#include "app/driver/HomeDriver.h"
#include "config/GameManager.h"
#include "engine/EngineCore.h"
#include "engine/core/Random.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/PreferenceStore.h"
#include "framework/SceneID.h"
#include "framework/UILoadingSceneController.h"
#include "framework/UIPopUpManager.h"
#include "home/DailyLevelController.h"
#include "home/DailyLevelItem.h"
#include "home/HomeScene.h"
#include "home/MenuHomeController.h"
#include "home/UIHomeGoldenTileQuest.h"
#include "home/UIPopUpDailyAds.h"
#include "home/UIPopUpLuckyBoard.h"
#include "home/UIPopUpLuckyBoardItem.h"
#include "profile/BVPlayerPrefsDefine.h"
#include "profile/DailyLevelData.h"
#include "profile/EarnedRewards.h"
#include "profile/LifeManager.h"
#include "profile/ProfileManager.h"
#include "support/SessionFixture.h"

namespace Brivane::Tessly {
namespace {

namespace fs = std::filesystem;

// Plays through the lucky board, daily calendar and golden quest on the home scene, with the wall
// clock and the engine's time both moved by hand. A test opens the scene, finds a behaviour in the
// node tree, calls its button handler as a tap would, and advances time so that popups and
// animations can run. It then compares what the screen object shows with what the session's
// profile holds. Data that a screen reads when it is built, such as the quest's gold, is put into
// the profile before OpenHome.
class HomeFeaturesFixture : public SessionFixture {
  protected:
    void SetUp() override {
        SessionFixture::SetUp();
        // Wednesday 15 January 2025, 10:00 local.
        E().Wall().SetUtcOffset(std::chrono::seconds{0});
        // A fixed date keeps the free roll, the board's day and the calendar's "today" independent
        // of the machine. With a zero UTC offset the parsed time is the local time as well.
        E().Wall().Set(*engine::ParseIso8601("2025-01-15T10:00:00"));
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
        // The scene is registered before it is loaded by its id, and the short step afterwards
        // lets it start before a test searches it.
        RegisterHomeScene(S());
        E().Scenes().LoadScene(SceneID::MenuHome);
        E().Advance(0.05);
    }
    // Gives null when there is no scene or no such behaviour in it, so callers assert the result
    // before using it.
    template <class T>
    T* Find() {
        engine::Node* root = E().SceneRoot();
        return root ? root->GetBehaviourInChildren<T>() : nullptr;
    }
    void Shot(const char* name) {
        // Without the variable nothing is written, and the result of the screenshot is not
        // checked, so pictures do not decide whether a test passes.
        if (const char* dir = std::getenv("TESSLY_SHOTS")) E().Screenshot(fs::path(dir) / name, nullptr);
    }
    // Needs the home scene to be open, since the root and both nodes are used without a null
    // check.
    bool BadgeShown() {
        engine::Node* badge = E().SceneRoot()->FindDeep("BtnLuckyBoard")->FindDeep("Badge");
        return badge->ActiveSelf();
    }
};

TEST_F(HomeFeaturesFixture, FreeRollLandsOnTheDrawnPrizeOnceADayAndClaimGrantsIt) {
    OpenHome();
    EXPECT_TRUE(BadgeShown());
    auto* menu = Find<MenuHomeController>();
    ASSERT_TRUE(menu);
    menu->OnButtonLuckyBoard();
    E().Advance(0.5);
    auto* board = Find<UIPopUpLuckyBoard>();
    ASSERT_TRUE(board);
    ASSERT_EQ(board->Items().size(), 16u);
    // Opening the board stamps it with the day of the month.
    EXPECT_EQ(S().Profile().LuckyBoardData().DayLuckyBoard, 15);
    Shot("lucky_board.png");

    // Two prizes already claimed: the highlight never stops on them.
    S().Profile().Change(false, [](UserDataModel& r) {
        auto& cells = r.LuckyBoardData.ListItemLuckyBoard;
        cells[1].Claimed = cells[2].Claimed = true;
    });
    const auto& cells = S().Profile().LuckyBoardData().ListItemLuckyBoard;
    // The board's cells were built before the profile was changed, so they are marked by hand to
    // match it.
    board->Items()[1]->SetClaimed(true);
    board->Items()[2]->SetClaimed(true);
    std::vector<int> visited;
    board->OnClickRoll();
    ASSERT_TRUE(board->IsSpinning());
    // The free roll is spent when the spin starts, not when the prize is claimed, so the badge is
    // gone while the highlight is still moving.
    EXPECT_FALSE(BadgeShown());
    EXPECT_TRUE(BVPlayerPrefsDefine::IsUsedFreeRollToday(S().Prefs(), E().Wall()));
    // The limit of 1800 frames is 30 simulated seconds; a spin that never ended would fail the
    // assertion below instead of hanging the test.
    for (int i = 0; i < 60 * 30 && board->IsSpinning(); ++i) {
        E().Advance(1.0 / 60);
        // Only a change of cell is recorded, so a cell that stays lit for several frames is listed
        // once.
        if (visited.empty() || visited.back() != board->HighlightPoint())
            visited.push_back(board->HighlightPoint());
    }
    ASSERT_FALSE(board->IsSpinning());
    ASSERT_TRUE(board->Reward());
    const int target = board->HighlightPoint();
    // The cell under the highlight and the reward must agree, or the player would be shown one
    // prize and given another.
    EXPECT_EQ(cells[std::size_t(target)].Id, board->Reward()->ID);
    for (int p : visited) EXPECT_TRUE(p != 1 && p != 2) << p;
    E().Advance(3.0);
    EXPECT_TRUE(board->IsClaimShown());
    Shot("lucky_board_claim.png");

    ProfileManager& profile = S().Profile();
    // The draw decides which booster is won, so all five counts are added up and the sum has to
    // rise by the quantity.
    const int before = profile.UndoCount() + profile.PopCount() + profile.ShuffleCount() +
                       profile.ExtraSlotCount() + profile.AutoSelecCount();
    const int quantity = board->Reward()->Quantity;
    board->OnClickClaim();
    E().Advance(2.0);
    EXPECT_EQ(profile.UndoCount() + profile.PopCount() + profile.ShuffleCount() + profile.ExtraSlotCount() +
                  profile.AutoSelecCount(),
              before + quantity);
    // The reference taken before the roll still reads the profile's own list, so the claim shows
    // up in it here.
    EXPECT_TRUE(cells[std::size_t(target)].Claimed);
    EXPECT_FALSE(board->GetNode().ActiveInHierarchy());

    // Same day: the board stays and only the advertisement roll is offered.
    menu->OnButtonLuckyBoard();
    E().Advance(0.5);
    // Of 16 cells, two were claimed by hand and one was just won, which leaves 13.
    EXPECT_EQ(S().Profile().LuckyBoardData().GetAvailableItem().size(), 13u);
    EXPECT_FALSE(board->GetNode().FindDeep("BtnRoll")->ActiveSelf());
    EXPECT_TRUE(board->GetNode().FindDeep("BtnAdsRoll")->ActiveSelf());
    board->ClosePopUp(false, false);

    // The same day of the next month is another day: its free roll is unused.
    E().Wall().Set(*engine::ParseIso8601("2025-02-15T09:00:00"));
    // Both dates are a 15th, so a stored day number alone would make this roll look used; the
    // month has to count as well.
    EXPECT_FALSE(BVPlayerPrefsDefine::IsUsedFreeRollToday(S().Prefs(), E().Wall()));
    // A new day rebuilds the board and frees the roll again.
    E().Wall().Set(*engine::ParseIso8601("2025-02-16T09:00:00"));
    menu->OnButtonLuckyBoard();
    E().Advance(0.5);
    EXPECT_EQ(S().Profile().LuckyBoardData().GetAvailableItem().size(), 16u);
    EXPECT_TRUE(board->GetNode().FindDeep("BtnRoll")->ActiveSelf());
}

TEST_F(HomeFeaturesFixture, AFreeRollStoredAsADayOfTheMonthStillCountsForThatDay) {
    // A bare 15 carries no month or year. It still counts as used on the 15th and stops counting
    // on the 16th.
    S().Prefs().SetInt(BVPlayerPrefsDefine::LUCKYBOARD_FREE_ROLL_TODAY, 15);
    EXPECT_TRUE(BVPlayerPrefsDefine::IsUsedFreeRollToday(S().Prefs(), E().Wall()));
    E().Wall().Set(*engine::ParseIso8601("2025-01-16T10:00:00"));
    EXPECT_FALSE(BVPlayerPrefsDefine::IsUsedFreeRollToday(S().Prefs(), E().Wall()));
    BVPlayerPrefsDefine::SetUsedFreeRollToday(S().Prefs(), E().Wall());
    // New values hold the full date as year * 10000 + month * 100 + day: 20250000 + 100 + 16 =
    // 20250116.
    EXPECT_EQ(S().Prefs().GetInt(BVPlayerPrefsDefine::LUCKYBOARD_FREE_ROLL_TODAY), 20250116);
}

TEST_F(HomeFeaturesFixture, CalendarPlaysTodayAndOffersAMissedDayForAnAdvertisement) {
    OpenHome();
    Find<MenuHomeController>()->OnButtonDaily();
    E().Advance(0.5);
    auto* calendar = Find<DailyLevelController>();
    ASSERT_TRUE(calendar);
    ASSERT_EQ(calendar->Cells().size(), 42u);
    // January 2025 starts on a Wednesday: day 1 is the fourth cell.
    EXPECT_FALSE(calendar->Cells()[2]->GetNode().ActiveSelf());
    // Index 0 is Sunday, so Wednesday is index 3. The cells before day 1 are hidden but stay in
    // the list, which keeps index and weekday in step.
    EXPECT_EQ(calendar->Cells()[3]->Day(), 1);
    EXPECT_EQ(calendar->TitleText(), "January 2025");
    EXPECT_EQ(calendar->PlayText(), "Play January 15");
    S().Profile().Change(false, [](UserDataModel& r) {
        for (int d : {2, 3, 5, 8, 9, 10, 11, 12})
            DailyLevelData::AddDailyUnlocked(r.DailyData, std::chrono::year{2025} / 1 / d);
    });
    const DailyDataModel& model = S().Profile().DailyDataModel();
    // The won days went straight into the profile, so the open calendar has to be told to read
    // them again.
    calendar->RefreshView();
    // Eight won days out of 31 are 0.258 of the month, enough for two badges.
    EXPECT_EQ(calendar->Badges(), (std::array<bool, 4>{true, true, false, false}));
    Shot("daily_calendar.png");

    // A future day cannot be chosen; a won day hides the play button.
    calendar->CellOfDay(20)->OnDateItemClick(false);
    // The tap on the 20th leaves the 15th chosen, so the text does not move.
    EXPECT_EQ(calendar->PlayText(), "Play January 15");
    calendar->CellOfDay(3)->OnDateItemClick(false);
    EXPECT_FALSE(calendar->IsPlayShown());

    // Today plays at once, in daily mode, the day's level: the game manager takes a life
    // and closes the curtain on the level.
    calendar->CellOfDay(15)->OnDateItemClick(false);
    const int lives = S().Profile().Life();
    calendar->OnButtonPlay();
    EXPECT_EQ(S().Profile().Life(), lives - 1);
    EXPECT_TRUE(S().Loading().IsLoading());
    EXPECT_TRUE(S().Game().IsPlayingDailyMode);
    // Day 15 plays entry 14, as the month's list counts from zero.
    EXPECT_EQ(DailyLevelData::GetDailyLevelIndex(model), model.DailyLevelData[0].ListIDLevelDaily[14]);

    // A missed day opens the advertisement dialog; closing it plays nothing.
    calendar->CellOfDay(4)->OnDateItemClick(false);
    // Day 4 was left out of the won days above and lies before today, so Play asks for an
    // advertisement instead of starting the level.
    calendar->OnButtonPlay();
    E().Advance(0.5);
    auto* ads = Find<UIPopUpDailyAds>();
    ASSERT_TRUE(ads);
    EXPECT_EQ(ads->Text(), "Play January 4");
    Shot("daily_ads.png");
    ads->ClosePopUp(false, false);
    // The one life gone is from today's level; opening and closing the dialog took none. The
    // choice of day 4 stays in the model all the same.
    EXPECT_EQ(S().Profile().Life(), lives - 1);
    EXPECT_EQ(model.CurrentDay, 4);
}

TEST_F(HomeFeaturesFixture, GoldenQuestCompletesAStepWithCarryOverAndGrantsItsGift) {
    S().Game().LoadGoldenTileQuestConfig();
    ProfileManager& profile = S().Profile();
    profile.SetLevel(20);
    profile.SetGold(24);  // step 0: 20 golden value for 60 coins
    // The ten earned pieces are already part of the 24; this entry only says how many of them the
    // widget still has to count up.
    S().Profile().Earned().Add(EarnedRewards::Kind::Gold, 10);
    const int coins = profile.Coin();
    OpenHome();
    auto* quest = Find<UIHomeGoldenTileQuest>();
    ASSERT_TRUE(quest);
    ASSERT_TRUE(quest->GetNode().ActiveInHierarchy());
    EXPECT_TRUE(quest->CanGetChest());
    // The display starts before the earned pieces land, at 24 - 10 = 14. The profile is already
    // past the step: 24 - 20 = 4 gold is carried over and the step index is 1.
    EXPECT_EQ(quest->ValueText(), "14/20");
    EXPECT_EQ(profile.Gold(), 4);
    EXPECT_EQ(quest->StepIndex(), 1);
    EXPECT_EQ(quest->TimeText(), "3 d 0 h");
    E().Advance(2.5);
    Shot("golden_quest.png");
    // Half-second steps, at most 15 simulated seconds, so an animation that does not finish fails
    // the next check instead of looping forever.
    for (int i = 0; i < 30 && quest->IsAnimating(); ++i) E().Advance(0.5);
    EXPECT_FALSE(quest->IsAnimating());
    EXPECT_EQ(profile.Coin(), coins + 60);
    // Ten pieces take the display from 14 to the target of 20 and on to 4, now measured against
    // the next step's target of 25.
    EXPECT_EQ(quest->ValueText(), "4/25");
    EXPECT_EQ(S().Profile().Earned().Peek(EarnedRewards::Kind::Gold), 0);
    E().Advance(3600.0 * 5 + 1);
    // Five hours and some seconds off 72 hours leave a little under 67. The started hour is
    // dropped, so 66 hours read as 2 days and 18 hours.
    EXPECT_EQ(quest->TimeText(), "2 d 18 h");
}

}  // namespace
}  // namespace Brivane::Tessly
