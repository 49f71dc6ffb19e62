// Working out a win.
#include "level/LevelOutcome.h"

#include <algorithm>

namespace Brivane::Tessly {

namespace {
// Works out what a win gives from its inputs alone and stores nothing: the new counts and rewards
// are returned for the caller to apply. Meter moves one counter on by a win and serves both the
// chest and the collection; ComputeWinOutcome adds a reward for each meter that fills. Chance
// enters only through draw, so a fixed draw gives a repeatable result.
ChestMeterStep Meter(int from, int period) {
    ChestMeterStep m;
    m.From = from;
    m.Period = std::max(1, period);
    // A period of zero or less becomes 1, so every win fills the meter.
    const int count = from + 1;
    m.Earned = count >= m.Period;
    // Any surplus carries over: from 4 with period 5 leaves 0, from 6 leaves 2.
    m.After = m.Earned ? count - m.Period : count;
    return m;
}
}  // namespace

// With ratios 50 and 30, r from 0 to 49 gives Undo, 50 to 79 Shuffle, and the rest Pop.
BoosterType DrawChestBooster(int r, int undoRatio, int shuffleRatio) {
    if (r < undoRatio) return BoosterType::Undo;
    if (r < undoRatio + shuffleRatio) return BoosterType::Shuffle;
    return BoosterType::Pop;
}

WinOutcome ComputeWinOutcome(const WinInputs& in, const std::function<int(int)>& draw) {
    WinOutcome out;
    out.Coins = in.CoinReward;
    out.ClaimX3Coins = 2 * in.CoinReward;
    out.Gold = in.IsGoldenLevel ? in.GoldCollected : 0;
    out.DailyUnlock = in.IsDaily;
    if (!in.IsDaily) out.NextLevel = in.Level + 1;
    out.ChestCoinLevel = out.NextLevel.value_or(in.Level);

    // The win counts on both meters at once, so leaving early by any way loses nothing.
    const ChestGiftDataModel& chest = in.Chest;
    out.ChestMeter = Meter(in.ChestCount, in.FirstChestTaken ? chest.GiftPeriod : chest.FirstGiftPeriod);
    if (out.ChestMeter.Earned) {
        ChestReward r;
        r.First = !in.FirstChestTaken;
        r.Coins = r.First ? chest.FirstChestCoin : chest.CoinChestMinium;
        const int total = chest.UndoRatio + chest.ShuffleRatio + chest.PopRatio;
        // Without a draw function or a positive total, 0 is used. The clamp keeps a stray draw
        // within 0 to total - 1.
        const int drawn = total > 0 && draw ? std::clamp(draw(total), 0, total - 1) : 0;
        r.Booster = DrawChestBooster(drawn, chest.UndoRatio, chest.ShuffleRatio);
        r.BoosterCount = r.Booster == BoosterType::Undo      ? chest.UndoCount
                         : r.Booster == BoosterType::Shuffle ? chest.ShuffleCount
                                                             : chest.PopCount;
        if (r.First) r.LimitlessLifeSeconds = std::max(0, chest.FirstChestLimitlessLifeDuration);
        out.Chest = r;
    }
    if (in.Collection) {
        out.CollectionMeter = Meter(in.CollectionCount, in.Collection->LevelCount);
        if (out.CollectionMeter->Earned) {
            CollectionReward r;
            r.ThemeId = std::max(0, in.Collection->ThemeId);
            r.Tiles.assign(in.Collection->ListTile.begin(), in.Collection->ListTile.end());
            r.NextStepIndex = in.CollectionIndex + 1;
            r.WearTheme = r.ThemeId > 0 && in.WearNewTheme;
            out.Collection = r;
        }
    }

    // Every few wins in a row, and after every daily level, the player rests: only the way
    // home is offered and the count starts again.
    const int wins = in.WinsInARow + 1;
    out.Rest = !(wins < in.RestEvery && !in.IsDaily);
    out.WinsInARow = out.Rest ? 0 : wins;
    return out;
}

}  // namespace Brivane::Tessly
