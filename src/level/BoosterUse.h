// What a booster costs and when it may be pressed: the per-booster table (unlock level and
// price settings, stock, free-grant key, rewarded placement, analytics names), the mark a
// booster button shows, and the decision a press takes. The rules are plain functions of
// their inputs so they can be checked without a screen; the profile-reading forms sit beside.
#pragma once
#include <array>
#include <string>

#include "board/GameState.h"
#include "config/GiftConfigDataModel.h"
#include "profile/BoosterType.h"

namespace engine {
class PreferenceStore;
}

namespace Brivane {
class BVGameConfig;
}

namespace Brivane::Tessly {

class GameManager;
class ProfileManager;
class RemoteConfigDataModel;

inline constexpr std::array<BoosterType, 5> ALL_BOOSTERS = {BoosterType::Undo, BoosterType::Shuffle,
                                                            BoosterType::Pop, BoosterType::ExtraSlot,
                                                            BoosterType::AutoSelect};

struct BoosterInfo {
    BoosterType Type;
    const char* Name;             // "Undo", as the driver and the state name it
    const char* FreeGrantKey;     // preference key of the tutorial's free grant
    const char* Placement;        // rewarded advertisement placement
    const char* UseEvent;         // level event of a use
    const char* CoinEvent;        // level event of a use paid with coins
    const char* VirtualCurrency;  // spent-currency name, or nullptr (ExtraSlot, AutoSelect)
    const char* ButtonHandler;    // the in-game screen's button handler
    const char* TutorialTerm;     // the tutorial popup's explanation
    TutorialState Tutorial;
};

const BoosterInfo& GetBoosterInfo(BoosterType type);
// By the name of the table (case-insensitive, "extraslot" and "extra_slot" both read); false
// when no booster has that name.
bool ParseBoosterName(const std::string& name, BoosterType* out);
// The localisation term naming the booster of a reward kind ("UNDO" ...); empty for others.
std::string GetBoosterName(GiftTypeDataModel giftType);

// The remote settings of a booster.
int LevelUnlockBooster(const RemoteConfigDataModel& config, BoosterType type);
int BoosterPrice(const RemoteConfigDataModel& config, BoosterType type);

// What a booster button shows.
enum class BoosterMark { Stock = 0, Price = 1, Ads = 2, Lock = 3 };
const char* BoosterMarkName(BoosterMark mark);
BoosterMark ComputeBoosterMark(bool freeGrantClaimed, int level, int unlockLevel, int stock, int coin,
                               int price, bool forceReward);

// What a press of a booster button does.
enum class BoosterPress { Nothing, RewardedAd, Use };
BoosterPress ComputeBoosterPress(int level, int unlockLevel, int stock, int coin, int price,
                                 bool forceReward);

// --- the same rules over the player's record and the game's settings ---
int BoosterStock(const ProfileManager& profile, BoosterType type);
void SetBoosterStock(ProfileManager& profile, BoosterType type, int value);
bool IsClaimedFreeBooster(const engine::PreferenceStore& prefs, BoosterType type);
void MarkFreeBoosterClaimed(engine::PreferenceStore& prefs, BoosterType type);
// The remote "ForceShowRewardBooster" test, or the debug record's flag in debug mode.
bool IsForceRewardBooster(GameManager& game, const BVGameConfig& config);
BoosterMark CurrentBoosterMark(ProfileManager& profile, GameManager& game, const BVGameConfig& config,
                               const engine::PreferenceStore& prefs, BoosterType type);

}  // namespace Brivane::Tessly
