// What the end of a level grants, worked out once from the player's record and the settings
// before anything changes. The level controller applies it and saves (LevelRewards); the
// result board, the chest claim screen and the golden counter only show it.
#pragma once
#include <functional>
#include <optional>
#include <vector>

#include "config/ChestContentConfigDataModel.h"
#include "config/ChestGiftDataModel.h"
#include "profile/BoosterType.h"

namespace Brivane::Tessly {

// One chest meter across a win: where it stood, its period, and whether this win fills it.
struct ChestMeterStep {
    int From = 0;
    int Period = 1;
    bool Earned = false;
    int After = 0;  // the count kept after the win (what is left past a filled period)
};

// The reward chest's contents.
struct ChestReward {
    int Coins = 0;
    BoosterType Booster = BoosterType::Undo;
    int BoosterCount = 0;
    bool First = false;            // the very first chest (then marked as taken)
    int LimitlessLifeSeconds = 0;  // the first chest only; 0 when it grants none
};

// The collection chest's contents: a theme (0: none), tile pictures, and the next step.
struct CollectionReward {
    int ThemeId = 0;
    std::vector<int> Tiles;
    int NextStepIndex = 0;
    bool WearTheme = false;  // the unlocked theme is put on at once (the remote setting)
};

struct WinInputs {
    int Level = 1;  // the player's main-track level when the level was won
    bool IsDaily = false;
    int CoinReward = 0;  // the level's coins
    bool IsGoldenLevel = false;
    int GoldCollected = 0;  // golden tiles taken on a golden level
    ChestGiftDataModel Chest;
    bool FirstChestTaken = false;
    int ChestCount = 0;
    std::optional<ChestContentBlockStep> Collection;  // the current collection step, if any
    int CollectionCount = 0;
    int CollectionIndex = 0;
    bool WearNewTheme = false;  // the remote ThemeChangeNewReward
    int WinsInARow = 0;         // before this win
    int RestEvery = 0;          // ResultDisableContinueCount
};

struct WinOutcome {
    int Lives = 1;   // one life back
    int Points = 1;  // one point (a hammer earned)
    int Coins = 0;
    int Gold = 0;
    bool DailyUnlock = false;      // a daily level: its day is marked as played
    std::optional<int> NextLevel;  // the main track moves on (not after a daily level)
    ChestMeterStep ChestMeter;
    std::optional<ChestMeterStep> CollectionMeter;  // none when no collection step is left
    std::optional<ChestReward> Chest;
    std::optional<CollectionReward> Collection;
    int WinsInARow = 0;      // the count kept after this win
    bool Rest = false;       // this win offers only the way home
    int ClaimX3Coins = 0;    // what the result's Claim x3 advertisement adds
    int ChestCoinLevel = 0;  // the level the chest's coins are reported at
};

// `draw(n)` picks an index in [0, n) for the reward chest's booster; it is only asked when
// the chest is earned.
WinOutcome ComputeWinOutcome(const WinInputs& in, const std::function<int(int)>& draw);

// Which booster a draw r in [0, Undo+Shuffle+Pop) gives.
BoosterType DrawChestBooster(int r, int undoRatio, int shuffleRatio);

// The bonuses the result's dialogs offer for an advertisement.
enum class WinBonus {
    ClaimX3,     // the level's coins twice more
    ChestTwice,  // the reward chest's coins and booster once more (never its lives)
};

}  // namespace Brivane::Tessly
