// Granting a level's end.
#include "level/LevelRewards.h"

#include "analytics/TrackingManager.h"
#include "config/GameManager.h"
#include "engine/core/Random.h"
#include "level/BoosterUse.h"
#include "level/LevelRun.h"
#include "profile/BVPlayerPrefsDefine.h"
#include "profile/DailyLevelData.h"
#include "profile/EarnedRewards.h"
#include "profile/LifeManager.h"
#include "profile/ProfileManager.h"

namespace Brivane::Tessly {

namespace {
// Grants a won level to the player's record and, later, the bonuses earned by watching
// advertisements. Win takes a snapshot of the record and settings, has the outcome worked out from
// it, then writes that outcome and saves. The order matters: applying changes the same counters,
// level and win streak that the snapshot reads. The returned outcome must be kept by the caller,
// because a bonus is paid from it and not worked out again. Chest coins and boosters go through
// one helper, shared by the win and the repeated chest.
void GrantChest(ProfileManager& profile, const ChestReward& chest, int level) {
    profile.CurrencyCoinEarn(chest.Coins, "chest", level);
    profile.Earned().Add(EarnedRewards::Kind::Coin, chest.Coins);
    SetBoosterStock(profile, chest.Booster, BoosterStock(profile, chest.Booster) + chest.BoosterCount);
}
}  // namespace

// Changes nothing itself. The values are copied, so the outcome still describes the level just won
// after ApplyWin has moved the record on.
WinInputs LevelRewards::ReadWin(bool isGoldenLevel, int goldCollected) {
    ProfileManager& profile = m_services.profile;
    GameManager& game = m_services.game;
    const RemoteConfigDataModel& config = game.RemoteConfigData();
    WinInputs in;
    in.Level = profile.Level();
    in.IsDaily = game.IsPlayingDailyMode;
    in.CoinReward = config.CoinRewardedLevel;
    in.IsGoldenLevel = isGoldenLevel;
    in.GoldCollected = goldCollected;
    in.Chest = game.ChestGiftConfig;
    in.FirstChestTaken = profile.IsTakeFirstChest();
    in.ChestCount = profile.ChestCoinCount();
    // A null step means there is no current collection step; Collection then stays empty.
    if (const ChestContentBlockStep* step = game.GetCurrentChestContent()) in.Collection = *step;
    in.CollectionCount = profile.ChestContentCount();
    in.CollectionIndex = profile.CurrentChestContentIndex();
    in.WearNewTheme = config.ThemeChangeNewReward;
    in.WinsInARow = m_services.run.WinsInARow();
    in.RestEvery = config.ResultDisableContinueCount;
    return in;
}

void LevelRewards::ApplyWin(const WinInputs& in, const WinOutcome& out) {
    ProfileManager& profile = m_services.profile;
    for (int i = 0; i < out.Lives; ++i) m_services.lives.IncreaseLife();
    profile.SetPoint(profile.Point() + out.Points);
    profile.Earned().Add(EarnedRewards::Kind::Hammer, out.Points);
    profile.CurrencyCoinEarn(out.Coins, "level", 0);
    profile.Earned().Add(EarnedRewards::Kind::Coin, out.Coins);
    profile.Earned().SetFromDaily(in.IsDaily);
    if (out.DailyUnlock)
        profile.Change(false, [](UserDataModel& r) {
            DailyLevelData::AddDailyUnlocked(r.DailyData, DailyLevelData::CurrentDate(r.DailyData));
        });
    // The golden total is touched only on a golden level, whatever out.Gold holds.
    if (in.IsGoldenLevel) {
        profile.SetGold(profile.Gold() + out.Gold);
        profile.Earned().Add(EarnedRewards::Kind::Gold, out.Gold);
    }

    profile.SetChestCoinCount(out.ChestMeter.After);
    if (out.CollectionMeter) profile.SetChestContentCount(out.CollectionMeter->After);
    if (out.Chest) {
        GrantChest(profile, *out.Chest, out.ChestCoinLevel);
        // The limitless life and the mark sit here and not in GrantChest, so a chest repeated for
        // an advertisement gives neither again. The mark feeds FirstChestTaken in the next
        // ReadWin.
        if (out.Chest->First) {
            if (out.Chest->LimitlessLifeSeconds > 0)
                m_services.lives.AddUnimilitedLife(out.Chest->LimitlessLifeSeconds);
            profile.SetIsTakeFirstChest(true);
        }
    }
    if (out.Collection) {
        const CollectionReward& c = *out.Collection;
        // Theme id 0 stands for no theme and must not enter the list of owned themes.
        if (c.ThemeId > 0)
            profile.Change(false, [&](UserDataModel& r) { r.ListThemeID.push_back(c.ThemeId); });
        for (int id : c.Tiles) profile.Change(false, [&](UserDataModel& r) { r.ListTileID.push_back(id); });
        profile.SetCurrentChestContentIndex(c.NextStepIndex);
        if (c.WearTheme) profile.SetCurrentThemeID(c.ThemeId);
    }
    // The streak lives in LevelRun, in memory, so the save below does not carry it.
    m_services.run.SetWinsInARow(out.WinsInARow);

    // A daily level is recorded as its day; the main track's level, its completion report
    // and checkpoint stay where they are.
    if (out.NextLevel) {
        // Reports in.Level, the level just won; after SetLevel the profile would answer with the
        // next one.
        m_services.tracking.LogLevelCompleted(in.Level);
        profile.SetLevel(*out.NextLevel);
    }
    profile.SaveLocalUserData(true);
}

WinOutcome LevelRewards::Win(bool isGoldenLevel, int goldCollected) {
    const WinInputs in = ReadWin(isGoldenLevel, goldCollected);
    const WinOutcome out = ComputeWinOutcome(in, [](int n) { return engine::Random::Range(0, n); });
    ApplyWin(in, out);
    return out;
}

// Does not remember what was granted: a second call pays again, so the caller must guard against
// repeats, as MainGameController::GrantWinBonus does.
void LevelRewards::ApplyBonus(const WinOutcome& out, WinBonus bonus) {
    ProfileManager& profile = m_services.profile;
    switch (bonus) {
        case WinBonus::ClaimX3:
            // Only the extra is added here, as ApplyWin has already paid out.Coins.
            profile.CurrencyCoinEarn(out.ClaimX3Coins, "level", 0);
            profile.Earned().Add(EarnedRewards::Kind::Coin, out.ClaimX3Coins);
            break;
        case WinBonus::ChestTwice:
            // Without a chest nothing has changed, so it leaves before the save.
            if (!out.Chest) return;
            GrantChest(profile, *out.Chest, out.ChestCoinLevel);
            break;
    }
    profile.SaveLocalUserData(true);
}

}  // namespace Brivane::Tessly
