// The booster table and the press and display rules.
#include "level/BoosterUse.h"

#include <algorithm>
#include <cctype>

#include "config/BVGameConfig.h"
#include "config/GameManager.h"
#include "config/RemoteConfigDataModel.h"
#include "profile/BVPlayerPrefsDefine.h"
#include "profile/ProfileManager.h"

namespace Brivane::Tessly {
namespace {
// Keeps the five boosters' names and keys in one table and works out what each booster's button
// shows and what a press does. ComputeBoosterMark and ComputeBoosterPress decide from plain
// values; CurrentBoosterMark collects such values from the profile, the remote settings and the
// preferences and hands them on. The switches between them tie a booster to its own setting,
// counter or preference flag. Rows must follow the numeric values of BoosterType from 0, because
// GetBoosterInfo uses that value as the index.
constexpr std::array<BoosterInfo, 5> kBoosters = {{
    {BoosterType::Undo, "Undo", BVPlayerPrefsDefine::FREE_BOOSTER_UNDO, "booster_undo", "booster_undo_use",
     "coin_booster_undo", "booster_undo", "OnButtonUndo", "BOOSTER_UNDO_TUTORIAL",
     TutorialState::Tut_BoosterUndo},
    {BoosterType::Shuffle, "Shuffle", BVPlayerPrefsDefine::FREE_BOOSTER_SHUFFLE, "booster_shuffle",
     "booster_shuffle_use", "coin_booster_shuffle", "booster_shuffle", "OnButtonShuffle",
     "BOOSTER_SHUFFLE_TUTORIAL", TutorialState::Tut_BoosterShuffle},
    {BoosterType::Pop, "Pop", BVPlayerPrefsDefine::FREE_BOOSTER_POP, "booster_pop", "booster_pop_use",
     "coin_booster_pop", "booster_pop", "OnButtonPop", "BOOSTER_POP_TUTORIAL", TutorialState::Tut_BoosterPop},
    {BoosterType::ExtraSlot, "ExtraSlot", BVPlayerPrefsDefine::FREE_BOOSTER_EXTRASLOT, "booster_extra_slot",
     "booster_extra_slot_use", "coin_booster_extra_slot", nullptr, "OnButtonExtraSlot",
     "BOOSTER_EXTRASLOT_TUTORIAL", TutorialState::Tut_BoosterExtraSlot},
    {BoosterType::AutoSelect, "AutoSelect", BVPlayerPrefsDefine::FREE_BOOSTER_AUTOSELECT,
     "booster_auto_select", "booster_auto_select_use", "coin_booster_auto_select", nullptr,
     "OnButtonAutoSelect", "BOOSTER_AUTOSELECT_TUTORIAL", TutorialState::Tut_BoosterAutoSelect},
}};

// Drops underscores and hyphens and lowers the case, so "Extra_Slot", "extra-slot" and "ExtraSlot"
// all become "extraslot". Both sides of a comparison must pass through it.
std::string Plain(const std::string& s) {
    std::string out;
    // The cast to unsigned char matters: tolower is undefined for negative values, which a plain
    // char can hold for non-ASCII bytes.
    for (char c : s)
        if (c != '_' && c != '-') out += char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
}  // namespace

// A value outside the table gives the first row, Undo, so the reference is valid for every input.
// The table is static, so callers may keep the reference.
const BoosterInfo& GetBoosterInfo(BoosterType type) {
    const int i = static_cast<int>(type);
    return kBoosters[(i >= 0 && i < int(kBoosters.size())) ? i : 0];
}

// On failure *out is left untouched, so a caller's preset value survives. An empty name matches no
// row.
bool ParseBoosterName(const std::string& name, BoosterType* out) {
    const std::string wanted = Plain(name);
    for (const BoosterInfo& info : kBoosters)
        if (Plain(info.Name) == wanted) {
            *out = info.Type;
            return true;
        }
    return false;
}

// These terms are spelled apart from the table's names ("EXTRA_SLOT" against "ExtraSlot"), so a
// new booster needs a case here as well as a row there.
std::string GetBoosterName(GiftTypeDataModel giftType) {
    switch (giftType) {
        case GiftTypeDataModel::BoosterUndo:
            return "UNDO";
        case GiftTypeDataModel::BoosterShuffle:
            return "SHUFFLE";
        case GiftTypeDataModel::BoosterPop:
            return "POP";
        case GiftTypeDataModel::BoosterExtraSlot:
            return "EXTRA_SLOT";
        case GiftTypeDataModel::BoosterAutoSelect:
            return "AUTO_SELECT";
        default:
            return {};
    }
}

int LevelUnlockBooster(const RemoteConfigDataModel& config, BoosterType type) {
    switch (type) {
        case BoosterType::Undo:
            return config.LevelUnlockBoosterUndo;
        case BoosterType::Shuffle:
            return config.LevelUnlockBoosterShuffle;
        case BoosterType::Pop:
            return config.LevelUnlockBoosterPop;
        case BoosterType::ExtraSlot:
            return config.LevelUnlockBoosterExtraSlot;
        case BoosterType::AutoSelect:
            return config.LevelUnlockBoosterAutoSelect;
    }
    // A value outside the enum counts as unlocked from level 1.
    return 1;
}

int BoosterPrice(const RemoteConfigDataModel& config, BoosterType type) {
    switch (type) {
        case BoosterType::Undo:
            return config.CoinBoosterUndo;
        case BoosterType::Shuffle:
            return config.CoinBoosterShuffle;
        case BoosterType::Pop:
            return config.CoinBoosterPop;
        case BoosterType::ExtraSlot:
            return config.CoinBoosterExtraSlot;
        case BoosterType::AutoSelect:
            return config.CoinBoosterAutoSelect;
    }
    return 0;
}

const char* BoosterMarkName(BoosterMark mark) {
    switch (mark) {
        case BoosterMark::Stock:
            return "stock";
        case BoosterMark::Price:
            return "price";
        case BoosterMark::Ads:
            return "ads";
        case BoosterMark::Lock:
            return "lock";
    }
    return "lock";
}

// The order of the tests is the rule: locked comes first, then owned stock, then the means of
// paying. With level 12, unlock level 10, no stock and a price of 100, 80 coins give Ads and 100
// coins give Price; with 2 in stock the answer is Stock whatever the coins.
BoosterMark ComputeBoosterMark(bool freeGrantClaimed, int level, int unlockLevel, int stock, int coin,
                               int price, bool forceReward) {
    if (!freeGrantClaimed || level < unlockLevel) return BoosterMark::Lock;
    if (stock > 0) return BoosterMark::Stock;
    // Coins equal to the price are enough. A forced reward replaces the price even for a player
    // who could pay, but never hides stock, which has already returned.
    if (coin < price || forceReward) return BoosterMark::Ads;
    return BoosterMark::Price;
}

// The free grant is not an input here, unlike in ComputeBoosterMark: only the level makes a press
// do nothing. The payment test must stay in step with the one there, or a button would show one
// thing and do another.
BoosterPress ComputeBoosterPress(int level, int unlockLevel, int stock, int coin, int price,
                                 bool forceReward) {
    if (level < unlockLevel) return BoosterPress::Nothing;
    if (stock <= 0 && (coin < price || forceReward)) return BoosterPress::RewardedAd;
    // Use covers both a booster from stock and one bought with coins. Nothing is deducted here, so
    // the caller still has to find out which of the two pays.
    return BoosterPress::Use;
}

int BoosterStock(const ProfileManager& p, BoosterType type) {
    switch (type) {
        case BoosterType::Undo:
            return p.UndoCount();
        case BoosterType::Shuffle:
            return p.ShuffleCount();
        case BoosterType::Pop:
            return p.PopCount();
        case BoosterType::ExtraSlot:
            return p.ExtraSlotCount();
        case BoosterType::AutoSelect:
            return p.AutoSelecCount();
    }
    // An unknown type has no stock, which sends the rules on to price or advert.
    return 0;
}

// The value is the new total, not a change: to spend one, read BoosterStock and write back one
// less. An unknown type writes nothing.
void SetBoosterStock(ProfileManager& p, BoosterType type, int value) {
    switch (type) {
        case BoosterType::Undo:
            p.SetUndoCount(value);
            break;
        case BoosterType::Shuffle:
            p.SetShuffleCount(value);
            break;
        case BoosterType::Pop:
            p.SetPopCount(value);
            break;
        case BoosterType::ExtraSlot:
            p.SetExtraSlotCount(value);
            break;
        case BoosterType::AutoSelect:
            p.SetAutoSelecCount(value);
            break;
    }
}

bool IsClaimedFreeBooster(const engine::PreferenceStore& prefs, BoosterType type) {
    switch (type) {
        case BoosterType::Undo:
            return BVPlayerPrefsDefine::IsClaimFreeBoosterUndo(prefs);
        case BoosterType::Shuffle:
            return BVPlayerPrefsDefine::IsClaimFreeBoosterShuffle(prefs);
        case BoosterType::Pop:
            return BVPlayerPrefsDefine::IsClaimFreeBoosterPop(prefs);
        case BoosterType::ExtraSlot:
            return BVPlayerPrefsDefine::IsClaimFreeBoosterExtraSlot(prefs);
        case BoosterType::AutoSelect:
            return BVPlayerPrefsDefine::IsClaimFreeBoosterAutoSelect(prefs);
    }
    // Unclaimed is the answer for an unknown type, and ComputeBoosterMark turns that into Lock.
    return false;
}

// Only ever sets the flag. From then on the level alone decides whether the mark is Lock.
void MarkFreeBoosterClaimed(engine::PreferenceStore& prefs, BoosterType type) {
    switch (type) {
        case BoosterType::Undo:
            BVPlayerPrefsDefine::SetClaimFreeBoosterUndo(prefs, true);
            break;
        case BoosterType::Shuffle:
            BVPlayerPrefsDefine::SetClaimFreeBoosterShuffle(prefs, true);
            break;
        case BoosterType::Pop:
            BVPlayerPrefsDefine::SetClaimFreeBoosterPop(prefs, true);
            break;
        case BoosterType::ExtraSlot:
            BVPlayerPrefsDefine::SetClaimFreeBoosterExtraSlot(prefs, true);
            break;
        case BoosterType::AutoSelect:
            BVPlayerPrefsDefine::SetClaimFreeBoosterAutoSelect(prefs, true);
            break;
    }
}

bool IsForceRewardBooster(GameManager& game, const BVGameConfig& config) {
    // In debug mode the debug flag decides alone: when it is off, a remote setting of 1 is still
    // ignored.
    if (config.IsDebugMode) return config.DebugConfig.ForceDisplayRewardBooster;
    return game.RemoteConfigData().ForceShowRewardBooster == 1;
}

// Reads every input afresh and stores no result, so a button has to ask again after a change of
// coins, stock, level or claim.
BoosterMark CurrentBoosterMark(ProfileManager& profile, GameManager& game, const BVGameConfig& config,
                               const engine::PreferenceStore& prefs, BoosterType type) {
    const RemoteConfigDataModel& remote = game.RemoteConfigData();
    return ComputeBoosterMark(IsClaimedFreeBooster(prefs, type), profile.Level(),
                              LevelUnlockBooster(remote, type), BoosterStock(profile, type), profile.Coin(),
                              BoosterPrice(remote, type), IsForceRewardBooster(game, config));
}

}  // namespace Brivane::Tessly
