// The result board, the chest claim screen and the continue board on a headless screen.
// With TESSLY_SHOTS=DIR set, the main cases also write screenshots there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include "ads/AdsManager.h"
#include "app/PopupHost.h"
#include "app/Scenes.h"
#include "app/driver/BoardDriver.h"
#include "config/GameManager.h"
#include "engine/EngineCore.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneManager.h"
#include "framework/SceneID.h"
#include "framework/UILoadingSceneController.h"
#include "framework/UIPopUpManager.h"
#include "level/LevelDialogs.h"
#include "level/LevelRewards.h"
#include "level/TextUnderline.h"
#include "level/UIChestClaimScreen.h"
#include "level/UIPopUpContinue.h"
#include "level/UIPopUpResult.h"
#include "profile/BVPlayerPrefsDefine.h"
#include "profile/LifeManager.h"
#include "profile/ProfileManager.h"
#include "support/SessionFixture.h"

namespace Brivane::Tessly {
namespace {

namespace fs = std::filesystem;
using Buttons = std::vector<std::string>;

// Builds both boards and the popup manager in one headless scene, so a test can pay out a win,
// move the engine clock in chosen steps and read back buttons, labels and profile values. Rewards
// are credited to the session's profile, which persists from win to win within a test, while the
// rewards object is made anew for each one. The boards animate as the clock advances, so the waits
// between checks decide what is on show.
class ResultFixture : public SessionFixture {
  protected:
    void SetUp() override {
        SessionFixture::SetUp();
        ProfileManager& profile = S().Profile();
        profile.Initialize();
        S().Lives().Initialize();
        GameManager& game = S().Game();
        game.LoadChestGiftConfig();
        game.LoadChestContentConfig(true);
        // Rewarded advertisements pay at once (the ad policy's own tests cover the network).
        S().Ads().SetSkipAdsProvider([] { return true; });
        // The builder fills the three pointers during the scene load. The popup manager comes
        // first because both boards take it as an argument.
        E().Scenes().Register(SceneID::MainGame, "MainGame", [this](engine::Node& root) {
            m_popups = UIPopUpManager::Attach(root, S().Popups().Services());
            m_result = UIPopUpResult::Create(LevelServicesOf(S()), m_popups, root);
            m_continue = UIPopUpContinue::Create(LevelServicesOf(S()), m_popups, root);
            if (m_popups) m_popups->GetNode().SetAsLastSibling();  // the dialogs over the boards
        });
        E().Scenes().LoadScene(SceneID::MainGame);
        E().Advance(0.05);
        // A null here ends the test in SetUp, before its body could use a board that was not
        // created.
        ASSERT_TRUE(m_result && m_continue && m_popups);
    }
    void TearDown() override {
        SessionFixture::TearDown();
    }
    void Shot(const char* name) {
        if (const char* dir = std::getenv("TESSLY_SHOTS")) E().Screenshot(fs::path(dir) / name, nullptr);
    }
    // A win granted as the level grants it, then shown on the board.
    void ShowWin() {
        // A fresh LevelRewards for each win; chest progress still carries over, because it is kept
        // in the profile.
        m_rewards.emplace(LevelServicesOf(S()));
        m_win = m_rewards->Win(false, 0);
        // The callback reads m_rewards and m_win when a bonus button is pressed, after this method
        // has returned. That is why both are fixture members and not locals.
        m_result->Setup(*m_win, [this](WinBonus b) { m_rewards->ApplyBonus(*m_win, b); });
    }
    UIChestClaimScreen* ShownClaimScreen() {
        // A popup that is listed but not active in the hierarchy is skipped, so null means that no
        // claim screen is on show at this moment.
        for (engine::Node* p : m_popups->Popups())
            if (p->ActiveInHierarchy())
                if (auto* c = p->GetBehaviour<UIChestClaimScreen>()) return c;
        return nullptr;
    }
    // Runs the board to its buttons, claiming every chest screen on the way; the chests seen.
    std::vector<bool> WinToButtons(bool claimX2 = false) {
        std::vector<bool> chests;
        ShowWin();
        // At most 200 steps of 0.1 s, so a board that never finishes ends the loop after 20
        // simulated seconds instead of hanging the test.
        for (int i = 0; i < 200 && m_result->IsAnimating(); ++i) {
            E().Advance(0.1);
            // The claim button appears some time after the screen does, so a screen is recorded
            // and claimed only once its button is active.
            if (UIChestClaimScreen* c = ShownClaimScreen();
                c && c->GetNode().FindDeep("BtnClaim")->ActiveSelf()) {
                chests.push_back(c->IsChestContent());
                // Doubling is asked for on reward chests; a collection chest is taken with the
                // plain claim even when claimX2 is set.
                if (claimX2 && !c->IsChestContent())
                    c->OnButtonClaimX2();
                else
                    c->OnButtonClaim();
            }
        }
        E().Advance(0.1);
        return chests;
    }

    // Both are empty until ShowWin runs, since LevelRewards needs the services of a running
    // session.
    std::optional<LevelRewards> m_rewards;
    std::optional<WinOutcome> m_win;
    UIPopUpResult* m_result = nullptr;
    UIPopUpContinue* m_continue = nullptr;
    UIPopUpManager* m_popups = nullptr;
};

TEST_F(ResultFixture, FirstWinPaysTheLevelAndOpensTheFirstRewardChest) {
    ProfileManager& p = S().Profile();
    // One life below the full five, so that the life handed back by the win shows up as 4 + 1 = 5.
    p.SetLife(4);
    const int coins = p.Coin();
    const int points = p.Point();
    // The chest draws one of three booster kinds, so the sum is compared: it grows by one
    // whichever kind comes out.
    const int boosters = p.UndoCount() + p.ShuffleCount() + p.PopCount();

    ShowWin();
    E().Advance(2.6);
    // The first chest needs a single win, so this win fills its meter at once.
    EXPECT_EQ(m_result->GetNode().FindDeep("ChestPanel")->FindDeep("TxtProgress")->GetText()->text, "1/1");
    Shot("result_meters.png");
    E().Advance(2.0);
    UIChestClaimScreen* claim = ShownClaimScreen();
    ASSERT_TRUE(claim);
    EXPECT_FALSE(claim->IsChestContent());
    E().Advance(1.2);
    EXPECT_TRUE(claim->GetNode().FindDeep("BtnClaim")->ActiveSelf());
    EXPECT_TRUE(claim->GetNode().FindDeep("BtnClaimX2")->ActiveSelf());
    Shot("chest_claim.png");
    EXPECT_EQ(claim->CoinBonus(), 200);
    EXPECT_EQ(claim->BoosterBonusCount(), 1);
    ASSERT_EQ(claim->ItemCount(), 3);
    EXPECT_EQ(
        claim->GetNode().FindDeep("GroupReward")->Children().back()->FindDeep("TxtCount")->GetText()->text,
        "30:00");
    // These checks run before a claim button is pressed: the unlimited window, the first-chest
    // flag and the counter reset must not wait for the player's tap.
    EXPECT_TRUE(S().Lives().IsUnlimitedLife());
    EXPECT_NEAR(S().Lives().SecondsUnlimitedRemaining(), 1800, 5);
    EXPECT_TRUE(p.IsTakeFirstChest());
    EXPECT_EQ(p.ChestCoinCount(), 0);
    claim->OnButtonClaim();
    // Claims whatever chest screen still follows, so the board can reach its buttons within ten
    // simulated seconds.
    for (int i = 0; i < 100 && m_result->IsAnimating(); ++i) {
        E().Advance(0.1);
        if (UIChestClaimScreen* c = ShownClaimScreen(); c && c->GetNode().FindDeep("BtnClaim")->ActiveSelf())
            c->OnButtonClaim();
    }
    E().Advance(0.2);

    // 20 coins for the level and 200 from the chest.
    EXPECT_EQ(p.Coin(), coins + 20 + 200);
    EXPECT_EQ(p.Point(), points + 1);
    EXPECT_EQ(p.Life(), 5);
    EXPECT_EQ(p.UndoCount() + p.ShuffleCount() + p.PopCount(), boosters + 1);
    EXPECT_EQ(m_result->ShownButtons(), (Buttons{"OnButtonClaimX3", "OnButtonNext", "OnButtonHome"}));
    Shot("result_buttons.png");

    // The second win: from now on a chest every GiftPeriod wins.
    for (bool chest : WinToButtons()) EXPECT_TRUE(chest) << "no reward chest before ten more wins";
    EXPECT_EQ(p.ChestCoinCount(), 1);
    EXPECT_EQ(m_result->GetNode().FindDeep("ChestPanel")->FindDeep("TxtProgress")->GetText()->text,
              "1/" + std::to_string(S().Game().ChestGiftConfig.GiftPeriod));
}

TEST_F(ResultFixture, EveryThirdWinOffersOnlyHomeAndTheCountStartsAgain) {
    std::vector<Buttons> seen;
    std::vector<bool> rest;
    for (int win = 0; win < 4; ++win) {
        // The same board object shows all four wins, so what it offers has to follow the count of
        // wins and not a fresh start.
        WinToButtons();
        seen.push_back(m_result->ShownButtons());
        rest.push_back(m_result->IsRestNoteShown());
        if (win == 2) Shot("result_rest.png");
    }
    EXPECT_EQ(rest, (std::vector<bool>{false, false, true, false})) << "the rest is explained when it comes";
    const Buttons all{"OnButtonClaimX3", "OnButtonNext", "OnButtonHome"};
    EXPECT_EQ(seen[0], all);
    EXPECT_EQ(seen[1], all);
    EXPECT_EQ(seen[2], (Buttons{"OnButtonHome"}));
    EXPECT_EQ(seen[3], all);
    EXPECT_EQ(S().Profile().ChestCoinCount(), 3);  // 1/1, then 1..3 of the next period
}

TEST_F(ResultFixture, ClaimTwiceDoublesCoinsAndBoostersButNotUnlimitedLives) {
    ProfileManager& p = S().Profile();
    const int coins = p.Coin();
    const int boosters = p.UndoCount() + p.ShuffleCount() + p.PopCount();
    const auto chests = WinToButtons(true);
    ASSERT_FALSE(chests.empty());
    EXPECT_FALSE(chests.front());
    // The level's 20 stays single. The chest's 200 is paid once by the win and once more by the
    // bonus, 420 in total.
    EXPECT_EQ(p.Coin(), coins + 20 + 2 * 200);
    EXPECT_EQ(p.UndoCount() + p.ShuffleCount() + p.PopCount(), boosters + 2);
    // The tolerance covers the simulated seconds the board takes. A doubled window would be near
    // 3600 and fail clearly.
    EXPECT_NEAR(S().Lives().SecondsUnlimitedRemaining(), 1800, 30);  // once, not twice

    // Claim x3 on the result: 40 more coins and the next level.
    const int before = p.Coin();
    m_result->OnButtonClaimX3();
    // The level's 20 was already paid with the win, so claiming x3 adds the other two parts: 20 +
    // 40 = 60.
    EXPECT_EQ(p.Coin(), before + 40);
    EXPECT_TRUE(S().Loading().IsLoading());  // the next level is on its way
}

TEST_F(ResultFixture, CollectionChestUnlocksItsStepAndMovesToTheNext) {
    ProfileManager& p = S().Profile();
    const ChestContentBlockStep* step = S().Game().GetCurrentChestContent();
    ASSERT_TRUE(step);
    // Copied by value, because the win below moves the profile on to the next step while the
    // checks still need this one.
    const ChestContentBlockStep first = *step;
    // One win short of the step, so the next win completes it. With a LevelCount of 5 the count
    // would start at 4.
    p.SetChestContentCount(first.LevelCount - 1);
    const std::size_t tiles = p.ListTileID().size();
    const auto chests = WinToButtons();
    ASSERT_EQ(chests.size(), 2u);  // the reward chest first, then the collection chest
    EXPECT_FALSE(chests[0]);
    EXPECT_TRUE(chests[1]);
    EXPECT_EQ(p.ListTileID().size(), tiles + first.ListTile.size());
    EXPECT_EQ(p.CurrentChestContentIndex(), 2);
    EXPECT_EQ(p.ChestContentCount(), 0);
}

TEST_F(ResultFixture, ContinueBoardPlaysOnGivesUpAndOpensAgain) {
    int continued = 0;
    m_continue->OnContinue = [&continued] { ++continued; };
    m_continue->Setup(nullptr);
    E().Advance(0.4);
    // The buttons are still hidden at 0.4 s and must be there at 1.0 s.
    EXPECT_TRUE(m_continue->ShownButtons().empty());
    E().Advance(0.6);
    EXPECT_EQ(m_continue->ShownButtons(), (Buttons{"OnButtonPlayOn", "OnButtonGiveUp"}));
    Shot("continue_board.png");
    m_continue->OnButtonGiveUp();
    EXPECT_EQ(m_continue->ShownButtons(),
              (Buttons{"OnButtonRestart", "OnButtonHome", "OnButtonCloseLoseBoard"}));
    Shot("lose_board.png");
    m_continue->OnButtonCloseLoseBoard();
    // Closing the lose board leads back to the first choice, so playing on works without another
    // Setup.
    m_continue->OnButtonPlayOn();
    EXPECT_EQ(continued, 1);
    EXPECT_TRUE(m_continue->ShownButtons().empty());

    // A second loss in the same attempt.
    m_continue->Setup(nullptr);
    E().Advance(1.0);
    EXPECT_EQ(m_continue->ShownButtons(), (Buttons{"OnButtonPlayOn", "OnButtonGiveUp"}));
    m_continue->OnButtonPlayOn();
    // The handler set before the first Setup is still in place after the second one.
    EXPECT_EQ(continued, 2);
}

TEST_F(ResultFixture, RestartWithoutLivesOpensTheRefillDialogEvenWhileUnlimited) {
    S().Profile().SetLife(0);
    // The window makes lives free to spend, yet restart must go by the stored count of 0.
    S().Lives().AddUnimilitedLife(600);
    m_continue->Setup(nullptr);
    E().Advance(1.0);
    m_continue->OnButtonGiveUp();
    m_continue->OnButtonRestart();
    E().Advance(0.5);
    EXPECT_EQ(m_popups->ShownPopupNames().front(), "UI_PopUp_LifeRefill");
    EXPECT_FALSE(S().Loading().IsLoading());  // no level started
    EXPECT_FALSE(m_continue->ShownButtons().empty());
}

TEST(ChestDraw, RatiosSplitTheDrawInOrder) {
    struct Case {
        int r;
        BoosterType want;
    };
    // Both sides of each border: with shares of 30 and 30, draws 0 to 29 give Undo, 30 to 59
    // Shuffle, and from 60 on Pop.
    for (const Case& c :
         {Case{0, BoosterType::Undo}, Case{29, BoosterType::Undo}, Case{30, BoosterType::Shuffle},
          Case{59, BoosterType::Shuffle}, Case{60, BoosterType::Pop}, Case{89, BoosterType::Pop}})
        EXPECT_EQ(DrawChestBooster(c.r, 30, 30), c.want) << c.r;
    // A share of 0 leaves Undo no range, so even the lowest draw falls through to Shuffle.
    EXPECT_EQ(DrawChestBooster(0, 0, 30), BoosterType::Shuffle);
}

TEST(TextUnderline, SpansTheTextBelowItsMiddle) {
    engine::Text t;
    t.text = "Home";
    t.size = 50;
    auto p = TextUnderline::Layout(t, 280, 1.0f);
    // Loose bounds, so the check does not hang on exact glyph widths.
    EXPECT_GT(p.size.x, 60);
    EXPECT_LT(p.size.x, 200);
    EXPECT_NEAR(p.position.x, 0, 0.01);
    EXPECT_LT(p.position.y, 0);
    t.text = "H";
    // A single letter gets no line at all: the width is exactly 0.
    EXPECT_EQ(TextUnderline::Layout(t, 280, 1.0f).size.x, 0);
    t.text = "Home";
    t.align = engine::Text::Align::Left;
    EXPECT_LT(TextUnderline::Layout(t, 280, 1.0f).position.x, 0);
}

}  // namespace
}  // namespace Brivane::Tessly
