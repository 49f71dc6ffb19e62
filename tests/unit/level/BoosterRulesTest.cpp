// The rules of the level controller that are easy to get subtly wrong: which mark a booster
// button shows and what a press does, which booster tutorial is due, which levels are offered
// a surprise gift, the booster a reward flies to, and the themed background chosen.
#include <gtest/gtest.h>

#include "config/GiftConfigDataModel.h"
#include "level/BoosterUse.h"
#include "level/MainGameController.h"
#include "level/UIMainGameController.h"

namespace Brivane::Tessly {
namespace {

TEST(BoosterRules, MarkShowsOneStateInPriorityOrder) {
    struct Case {
        bool claimed;
        int level, unlock, stock, coin, price;
        bool force;
        BoosterMark mark;
    };
    const Case cases[] = {
        {false, 20, 3, 5, 500, 20, false, BoosterMark::Lock},  // grant not claimed: lock even above the level
        {true, 2, 3, 5, 500, 20, false, BoosterMark::Lock},    // below the unlock level
        {true, 3, 3, 1, 0, 20, true, BoosterMark::Stock},      // stock wins over everything
        {true, 5, 3, 0, 500, 20, true, BoosterMark::Ads},      // forced advertisement
        {true, 5, 3, 0, 19, 20, false, BoosterMark::Ads},      // not enough coins
        {true, 5, 3, 0, 20, 20, false, BoosterMark::Price},    // exactly the price
        {true, 5, 3, -1, 25, 20, false, BoosterMark::Price},   // a negative stock counts as none
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputeBoosterMark(c.claimed, c.level, c.unlock, c.stock, c.coin, c.price, c.force), c.mark)
            << "level " << c.level << " stock " << c.stock << " coin " << c.coin << " force " << c.force;
}

TEST(BoosterRules, PressUsesStockOrCoinsAndOtherwiseAsksForAnAdvertisement) {
    struct Case {
        int level, unlock, stock, coin, price;
        bool force;
        BoosterPress press;
    };
    const Case cases[] = {
        {2, 3, 5, 500, 20, false, BoosterPress::Nothing},    // locked by level
        {5, 3, 0, 500, 20, true, BoosterPress::RewardedAd},  // default settings never spend coins
        {5, 3, 0, 25, 20, false, BoosterPress::Use},         // bought with coins
        {5, 3, 0, 19, 20, false, BoosterPress::RewardedAd},
        {5, 3, 2, 0, 20, true, BoosterPress::Use},  // stock first
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputeBoosterPress(c.level, c.unlock, c.stock, c.coin, c.price, c.force), c.press)
            << "stock " << c.stock << " coin " << c.coin << " force " << c.force;
}

TEST(BoosterRules, TutorialsComeOnePerLevelStartInBoosterOrder) {
    auto unlock = [](BoosterType t) {
        switch (t) {
            case BoosterType::Undo:
                return 3;
            case BoosterType::Shuffle:
                return 9;
            case BoosterType::Pop:
                return 15;
            case BoosterType::ExtraSlot:
                return 6;
            case BoosterType::AutoSelect:
                return 12;
        }
        return 1;
    };
    std::vector<BoosterType> claimed;
    auto isClaimed = [&](BoosterType t) {
        return std::find(claimed.begin(), claimed.end(), t) != claimed.end();
    };
    EXPECT_FALSE(MainGameController::DueBoosterTutorial(2, unlock, isClaimed));
    // A player who jumps to level 20 meets every booster, in booster order, one level start each.
    std::vector<BoosterType> seen;
    while (auto due = MainGameController::DueBoosterTutorial(20, unlock, isClaimed)) {
        seen.push_back(*due);
        claimed.push_back(*due);
    }
    EXPECT_EQ(seen, (std::vector<BoosterType>{BoosterType::Undo, BoosterType::Shuffle, BoosterType::Pop,
                                              BoosterType::ExtraSlot, BoosterType::AutoSelect}));
}

SurpriseGiftConfigDataModel GiftConfig(int fixedUpTo, int frequency, std::vector<int> fixedLevels) {
    SurpriseGiftConfigDataModel c;
    c.LevelMaxFixedGift = fixedUpTo;
    c.LevelFrequency = frequency;
    for (int level : fixedLevels) {
        SurpriseGiftStep s;
        s.LevelGift = level;
        s.GiftConfig.GiftType = GiftTypeDataModel::BoosterPop;
        s.GiftConfig.Amount = level;  // marks which step was chosen
        c.ListSurpriseGift.push_back(s);
    }
    return c;
}

TEST(SurpriseGift, LevelsThatQualifyAndTheStepTheyGet) {
    // Draws always take the last step, so a random pick is told apart from a fixed one.
    auto last = [](int n) { return n - 1; };
    struct Case {
        int fixedUpTo, frequency, level;
        std::vector<int> fixed;
        int amount;  // 0: no gift
    };
    const Case cases[] = {
        {10, 5, 11, {3}, 0},      {10, 5, 14, {3}, 0},
        {10, 5, 15, {3, 7}, 7},  // random from the whole list
        {10, 5, 20, {3, 20}, 20}, {10, 5, 3, {3}, 3},
        {10, 5, 4, {3}, 0},  // no fixed gift below the limit
        {20, 4, 5, {5, 12}, 5},   {20, 4, 12, {5, 12}, 12},
        {20, 4, 21, {5, 12}, 0},  {20, 4, 23, {5, 12}, 0},
        {20, 4, 24, {5, 12}, 12}, {20, 4, 28, {5, 12, 24}, 24},
        {20, 4, 24, {24, 5}, 24},  // a fixed gift on the frequency wins over the draw
        {20, 0, 24, {5}, 0},       // frequency 0: nothing beyond the fixed levels
        {20, -1, 23, {5}, 5},      // frequency -1: every level beyond qualifies
        {20, 4, 24, {}, 0},        // an empty list gives nothing
    };
    for (const Case& c : cases) {
        auto gift = MainGameController::ChooseSurpriseGift(GiftConfig(c.fixedUpTo, c.frequency, c.fixed),
                                                           c.level, {}, last);
        EXPECT_EQ(gift ? gift->GiftConfig.Amount : 0, c.amount)
            << c.fixedUpTo << "/" << c.frequency << " level " << c.level;
    }
    // Once offered, a level is never offered again.
    EXPECT_FALSE(MainGameController::ChooseSurpriseGift(GiftConfig(20, 4, {5}), 24, {24}, last));
    EXPECT_FALSE(MainGameController::ChooseSurpriseGift(GiftConfig(20, 4, {5}), 5, {3, 5}, last));
}

TEST(BoosterRules, RewardKindsFlyToTheirBoosterAndOthersToUndo) {
    using G = GiftTypeDataModel;
    const std::pair<G, BoosterType> cases[] = {
        {G::BoosterShuffle, BoosterType::Shuffle},
        {G::BoosterUndo, BoosterType::Undo},
        {G::BoosterPop, BoosterType::Pop},
        {G::Point, BoosterType::Undo},
        {G::UnlimitedLife, BoosterType::Undo},
        {G::BoosterExtraSlot, BoosterType::ExtraSlot},
        {G::BoosterAutoSelect, BoosterType::AutoSelect},
        {G::None, BoosterType::Undo},
        {G::Coin, BoosterType::Undo},
    };
    for (auto [gift, booster] : cases)
        EXPECT_EQ(MainGameController::GetBoosterType(static_cast<int>(gift)), booster)
            << static_cast<int>(gift);
    EXPECT_EQ(MainGameController::GetBoosterType(42), BoosterType::Undo);
    EXPECT_EQ(GetBoosterName(G::BoosterExtraSlot), "EXTRA_SLOT");
    EXPECT_EQ(GetBoosterName(G::Coin), "");
}

TEST(InGameScreen, ThemeTemplateByThemeSet) {
    EXPECT_EQ(UIMainGameController::ThemeTemplate(1, 7, 3),
              "Prefabs/ThemesSet_1/bg_theme_1");  // above the maximum 4
    EXPECT_EQ(UIMainGameController::ThemeTemplate(1, 0, 3), "Prefabs/ThemesSet_1/bg_theme_1");
    EXPECT_EQ(UIMainGameController::ThemeTemplate(1, 4, 3), "Prefabs/ThemesSet_1/bg_theme_4");
    EXPECT_EQ(UIMainGameController::ThemeTemplate(0, 2, 3), "Prefabs/Themes/bg_theme_3");
    EXPECT_EQ(UIMainGameController::ThemeTemplate(0, 2, 1), "Prefabs/Themes/bg_theme_1");
    EXPECT_EQ(UIMainGameController::ThemeTemplate(2, 2, 0), "Prefabs/Themes/bg_theme_1");
}

}  // namespace
}  // namespace Brivane::Tessly
