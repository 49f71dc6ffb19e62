// The lucky board, daily calendar and golden quest on the real home layout, headless.
// With TESSLY_SHOTS=DIR set, each case also writes a screenshot there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "config/GameManager.h"
#include "engine/Engine.h"
#include "engine/core/Random.h"
#include "engine/scene/Node.h"
#include "engine/storage/PreferenceStore.h"
#include "framework/EventDispatcher.h"
#include "framework/GameServices.h"
#include "framework/NotifyManager.h"
#include "framework/SceneID.h"
#include "framework/SingletonMono.h"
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
#include "profile/LifeManager.h"
#include "profile/ProfileManager.h"

namespace Brivane::Tessly {
namespace {

namespace fs = std::filesystem;

class HomeFeaturesFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("tessly-homefeatures-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        engine::EngineOptions o;
        o.headless = true;
        o.audio = false;
        o.assetRoots = {TESSLY_ASSETS_DIR, TESSLY_GEN_ASSETS_DIR};
        o.dataDir = m_dir;
        o.seed = 7;
        m_engine = std::make_unique<engine::Engine>(o);
        std::string err;
        ASSERT_TRUE(m_engine->Init(&err)) << err;
        // Wednesday 15 January 2025, 10:00 local.
        m_engine->Wall().SetUtcOffset(std::chrono::seconds{0});
        m_engine->Wall().Set(*engine::ParseIso8601("2025-01-15T10:00:00"));
        GameServices::InitForTests(m_engine.get(), m_dir);
        SingletonRegistry::Bind(m_engine.get());
        // The game manager's configuration, as start-up loads it, and its lives.
        GameManager::Instance().LoadChestContentConfig(false);
        GameManager::Instance().InitializeTessly();
        GameManager::Hooks().GetLife = [] { return ProfileManager::Instance().Life(); };
        GameManager::Hooks().DecreaseLife = [] { LifeManager::Instance().DecreaseLife(); };
        DailyLevelController::ResetSelection();
        ProfileManager::Instance().Initialize();
        LifeManager::Instance().Initialize();
    }
    void TearDown() override {
        m_engine->Scenes().LoadScene(SceneID::SplashScreen);
        m_engine->Step(0);
        SingletonRegistry::ResetAll();
        EventDispatcher::ResetInstance();
        Notify::NotifyManager::ResetInstance();
        GameManager::Hooks() = {};
        m_engine->Step(0);
        GameServices::Shutdown();
        SingletonRegistry::Bind(nullptr);
        m_engine.reset();
        fs::remove_all(m_dir);
    }
    void OpenHome() {
        m_engine->Scenes().Register(SceneID::SplashScreen, "SplashScreen", [](engine::Node&) {});
        m_engine->Scenes().Register(SceneID::MenuHome, "MenuHome",
                                    [this](engine::Node& root) { BuildHomeScene(*m_engine, root); });
        m_engine->Scenes().LoadScene(SceneID::MenuHome);
        m_engine->Advance(0.05);
    }
    template <class T>
    T* Find() {
        engine::Node* root = m_engine->SceneRoot();
        return root ? root->GetBehaviourInChildren<T>() : nullptr;
    }
    void Shot(const char* name) {
        if (const char* dir = std::getenv("TESSLY_SHOTS"))
            m_engine->Screenshot(fs::path(dir) / name, nullptr);
    }
    bool BadgeShown() {
        engine::Node* badge = m_engine->SceneRoot()->FindDeep("BtnLuckyBoard")->FindDeep("Badge");
        return badge->ActiveSelf();
    }

    fs::path m_dir;
    std::unique_ptr<engine::Engine> m_engine;
};

TEST_F(HomeFeaturesFixture, FreeRollLandsOnTheDrawnPrizeOnceADayAndClaimGrantsIt) {
    OpenHome();
    EXPECT_TRUE(BadgeShown());
    auto* menu = Find<MenuHomeController>();
    ASSERT_TRUE(menu);
    menu->OnButtonLuckyBoard();
    m_engine->Advance(0.5);
    auto* board = Find<UIPopUpLuckyBoard>();
    ASSERT_TRUE(board);
    ASSERT_EQ(board->Items().size(), 16u);
    EXPECT_EQ(ProfileManager::Instance().LuckyBoardData().DayLuckyBoard, 15);
    Shot("lucky_board.png");

    // Two prizes already claimed: the highlight never stops on them.
    ProfileManager::Instance().Change(false, [](UserDataModel& r) {
        auto& cells = r.LuckyBoardData.ListItemLuckyBoard;
        cells[1].Claimed = cells[2].Claimed = true;
    });
    const auto& cells = ProfileManager::Instance().LuckyBoardData().ListItemLuckyBoard;
    board->Items()[1]->SetClaimed(true);
    board->Items()[2]->SetClaimed(true);
    std::vector<int> visited;
    board->OnClickRoll();
    ASSERT_TRUE(board->IsSpinning());
    EXPECT_FALSE(BadgeShown());
    EXPECT_TRUE(BVPlayerPrefsDefine::IsUsedFreeRollToday());
    for (int i = 0; i < 60 * 30 && board->IsSpinning(); ++i) {
        m_engine->Advance(1.0 / 60);
        if (visited.empty() || visited.back() != board->HighlightPoint())
            visited.push_back(board->HighlightPoint());
    }
    ASSERT_FALSE(board->IsSpinning());
    ASSERT_TRUE(board->Reward());
    const int target = board->HighlightPoint();
    EXPECT_EQ(cells[std::size_t(target)].Id, board->Reward()->ID);
    for (int p : visited) EXPECT_TRUE(p != 1 && p != 2) << p;
    m_engine->Advance(3.0);
    EXPECT_TRUE(board->IsClaimShown());
    Shot("lucky_board_claim.png");

    ProfileManager& profile = ProfileManager::Instance();
    const int before = profile.UndoCount() + profile.PopCount() + profile.ShuffleCount() +
                       profile.ExtraSlotCount() + profile.AutoSelecCount();
    const int quantity = board->Reward()->Quantity;
    board->OnClickClaim();
    m_engine->Advance(2.0);
    EXPECT_EQ(profile.UndoCount() + profile.PopCount() + profile.ShuffleCount() + profile.ExtraSlotCount() +
                  profile.AutoSelecCount(),
              before + quantity);
    EXPECT_TRUE(cells[std::size_t(target)].Claimed);
    EXPECT_FALSE(board->GetNode().ActiveInHierarchy());

    // Same day: the board stays and only the advertisement roll is offered.
    menu->OnButtonLuckyBoard();
    m_engine->Advance(0.5);
    EXPECT_EQ(ProfileManager::Instance().LuckyBoardData().GetAvailableItem().size(), 13u);
    EXPECT_FALSE(board->GetNode().FindDeep("BtnRoll")->ActiveSelf());
    EXPECT_TRUE(board->GetNode().FindDeep("BtnAdsRoll")->ActiveSelf());
    board->ClosePopUp(false, false);

    // The same day of the next month is another day: its free roll is unused.
    m_engine->Wall().Set(*engine::ParseIso8601("2025-02-15T09:00:00"));
    EXPECT_FALSE(BVPlayerPrefsDefine::IsUsedFreeRollToday());
    // A new day rebuilds the board and frees the roll again.
    m_engine->Wall().Set(*engine::ParseIso8601("2025-02-16T09:00:00"));
    menu->OnButtonLuckyBoard();
    m_engine->Advance(0.5);
    EXPECT_EQ(ProfileManager::Instance().LuckyBoardData().GetAvailableItem().size(), 16u);
    EXPECT_TRUE(board->GetNode().FindDeep("BtnRoll")->ActiveSelf());
}

TEST_F(HomeFeaturesFixture, AFreeRollStoredAsADayOfTheMonthStillCountsForThatDay) {
    GameServices::Prefs().SetInt(BVPlayerPrefsDefine::LUCKYBOARD_FREE_ROLL_TODAY, 15);
    EXPECT_TRUE(BVPlayerPrefsDefine::IsUsedFreeRollToday());
    m_engine->Wall().Set(*engine::ParseIso8601("2025-01-16T10:00:00"));
    EXPECT_FALSE(BVPlayerPrefsDefine::IsUsedFreeRollToday());
    BVPlayerPrefsDefine::SetUsedFreeRollToday();
    EXPECT_EQ(GameServices::Prefs().GetInt(BVPlayerPrefsDefine::LUCKYBOARD_FREE_ROLL_TODAY), 20250116);
}

TEST_F(HomeFeaturesFixture, CalendarPlaysTodayAndOffersAMissedDayForAnAdvertisement) {
    OpenHome();
    Find<MenuHomeController>()->OnButtonDaily();
    m_engine->Advance(0.5);
    auto* calendar = Find<DailyLevelController>();
    ASSERT_TRUE(calendar);
    ASSERT_EQ(calendar->Cells().size(), 42u);
    // January 2025 starts on a Wednesday: day 1 is the fourth cell.
    EXPECT_FALSE(calendar->Cells()[2]->GetNode().ActiveSelf());
    EXPECT_EQ(calendar->Cells()[3]->Day(), 1);
    EXPECT_EQ(calendar->TitleText(), "January 2025");
    EXPECT_EQ(calendar->PlayText(), "Play January 15");
    ProfileManager::Instance().Change(false, [](UserDataModel& r) {
        for (int d : {2, 3, 5, 8, 9, 10, 11, 12})
            DailyLevelData::AddDailyUnlocked(r.DailyData, std::chrono::year{2025} / 1 / d);
    });
    const DailyDataModel& model = ProfileManager::Instance().DailyDataModel();
    calendar->RefreshView();
    EXPECT_EQ(calendar->Badges(), (std::array<bool, 4>{true, true, false, false}));
    Shot("daily_calendar.png");

    // A future day cannot be chosen; a won day hides the play button.
    calendar->CellOfDay(20)->OnDateItemClick(false);
    EXPECT_EQ(calendar->PlayText(), "Play January 15");
    calendar->CellOfDay(3)->OnDateItemClick(false);
    EXPECT_FALSE(calendar->IsPlayShown());

    // Today plays at once, in daily mode, the day's level: the game manager takes a life
    // and closes the curtain on the level.
    calendar->CellOfDay(15)->OnDateItemClick(false);
    const int lives = ProfileManager::Instance().Life();
    calendar->OnButtonPlay();
    EXPECT_EQ(ProfileManager::Instance().Life(), lives - 1);
    EXPECT_TRUE(UILoadingSceneController::Instance().IsLoading());
    EXPECT_TRUE(GameManager::Instance().IsPlayingDailyMode);
    EXPECT_EQ(DailyLevelData::GetDailyLevelIndex(model), model.DailyLevelData[0].ListIDLevelDaily[14]);

    // A missed day opens the advertisement dialog; closing it plays nothing.
    calendar->CellOfDay(4)->OnDateItemClick(false);
    calendar->OnButtonPlay();
    m_engine->Advance(0.5);
    auto* ads = Find<UIPopUpDailyAds>();
    ASSERT_TRUE(ads);
    EXPECT_EQ(ads->Text(), "Play January 4");
    Shot("daily_ads.png");
    ads->ClosePopUp(false, false);
    EXPECT_EQ(ProfileManager::Instance().Life(), lives - 1);
    EXPECT_EQ(model.CurrentDay, 4);
}

TEST_F(HomeFeaturesFixture, GoldenQuestCompletesAStepWithCarryOverAndGrantsItsGift) {
    GameManager::Instance().LoadGoldenTileQuestConfig();
    GameManager::Hooks().CurrentLevel = [] { return 20; };
    ProfileManager& profile = ProfileManager::Instance();
    profile.SetLevel(20);
    profile.SetGold(24);  // step 0: 20 golden value for 60 coins
    GameServices::Prefs().SetInt(BVPlayerPrefsDefine::EARNED_GOLD, 10);
    const int coins = profile.Coin();
    OpenHome();
    auto* quest = Find<UIHomeGoldenTileQuest>();
    ASSERT_TRUE(quest);
    ASSERT_TRUE(quest->GetNode().ActiveInHierarchy());
    EXPECT_TRUE(quest->CanGetChest());
    EXPECT_EQ(quest->ValueText(), "14/20");
    EXPECT_EQ(profile.Gold(), 4);
    EXPECT_EQ(quest->StepIndex(), 1);
    EXPECT_EQ(quest->TimeText(), "3 d 0 h");
    m_engine->Advance(2.5);
    Shot("golden_quest.png");
    for (int i = 0; i < 30 && quest->IsAnimating(); ++i) m_engine->Advance(0.5);
    EXPECT_FALSE(quest->IsAnimating());
    EXPECT_EQ(profile.Coin(), coins + 60);
    EXPECT_EQ(quest->ValueText(), "4/25");
    EXPECT_EQ(GameServices::Prefs().GetInt(BVPlayerPrefsDefine::EARNED_GOLD, 0), 0);
    m_engine->Advance(3600.0 * 5 + 1);
    EXPECT_EQ(quest->TimeText(), "2 d 18 h");
}

}  // namespace
}  // namespace Brivane::Tessly
