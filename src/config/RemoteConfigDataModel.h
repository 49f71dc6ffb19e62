// The remotely tunable settings record: prices, unlock levels, advert pacing and
// feature switches. Every field is described once in TESSLY_REMOTE_CONFIG_FIELDS, and
// that one list gives the members with their defaults, the JSON form (keys are the
// field names, in declaration order), the field-by-field remote update and the field
// table that a debug panel edits.
#pragma once
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Brivane::Tessly {

// X(kind, name, default) for every field, in declaration order.
#define TESSLY_REMOTE_CONFIG_FIELDS(X)          \
    /* Economy and boosters */                  \
    X(Bool, ShowCoinAds, true)                  \
    X(Int, CoinPlayOn, 60)                      \
    X(Int, CoinPlayOnStep, 30)                  \
    X(Int, CoinPlayOnMax, 120)                  \
    X(Int, CoinRewardedLevel, 20)               \
    X(Int, CoinRewardedAds, 100)                \
    X(Int, CoinRefill, 400)                     \
    X(Bool, ShowLifeAds, true)                  \
    X(Int, CoinBoosterUndo, 20)                 \
    X(Int, CoinBoosterShuffle, 10)              \
    X(Int, CoinBoosterPop, 60)                  \
    X(Int, CoinBoosterExtraSlot, 30)            \
    X(Int, CoinBoosterAutoSelect, 30)           \
    X(Int, ForceShowRewardBooster, 1)           \
    X(Int, LevelUnlockBoosterUndo, 3)           \
    X(Int, LevelUnlockBoosterExtraSlot, 6)      \
    X(Int, LevelUnlockBoosterShuffle, 9)        \
    X(Int, LevelUnlockBoosterAutoSelect, 12)    \
    X(Int, LevelUnlockBoosterPop, 15)           \
    X(Int, FirstRewardBooster, 3)               \
    X(Int, FirstTimeCoin, 100)                  \
    /* Content and themes */                    \
    X(Bool, ThemeChangeNewReward, true)         \
    X(Int, ResultDisableContinueCount, 3)       \
    X(Int, DefaultThemeID, 0)                   \
    X(Int, VersionLevelData, 1)                 \
    X(Int, ThemeSet, 1)                         \
    X(Int, NewThemeID, 1)                       \
    X(Int, TileSetConfig, 0)                    \
    /* Advertising */                           \
    X(Bool, Banner_UseCollapsible, false)       \
    X(Int, InterstitialGameLevelRequired, 5)    \
    X(Int, BannerGameLevelRequired, 4)          \
    X(Bool, AppOpenEnable, false)               \
    X(Bool, AppOpenEnableGameOpen, false)       \
    X(Bool, AppOpenEnableFirstTime, false)      \
    X(Bool, IsAdsReloadAfterFailed, false)      \
    X(Float, InterstitialTimeWaitLoad, 0.0f)    \
    X(Bool, IsFirstUserShowInterstitial, true)  \
    X(Float, InterstitialFirstTimeShow, 30.0f)  \
    X(Int, InterstitialMaxTimePlay, 3)          \
    X(Float, InterstitialTimeShow, 30.0f)       \
    X(Bool, InterstitialLoadBackup, false)      \
    X(Float, RewardedTimeShow, 15.0f)           \
    X(Float, RewardedAdsTimeWaitLoad, 5.0f)     \
    X(Bool, RewardedAdsKeepLoading, false)      \
    X(Bool, RewardedCanSkip, false)             \
    X(Int, BannerPosition, 0)                   \
    X(Int, BannerType, 1)                       \
    X(Bool, BannerDisableDisplay, true)         \
    X(Bool, BannerEnableGame, false)            \
    X(Bool, RewardedContinueForceShow, true)    \
    X(Float, ContinueTimeClose, 5.0f)           \
    X(Bool, IsAutoClosePopupContinue, true)     \
    X(Float, ContinueTimeShowButtonClose, 0.0f) \
    X(Bool, InterstitialNotAfterLoss, false)    \
    X(Int, InterstitialLevelsBetween, 0)        \
    X(Bool, RewardedTimeShowFirst, false)       \
    X(Bool, SurpriseGiftAfterFirstTap, false)   \
    /* Links, prompts and carried values */     \
    X(String, ABSegment, "")                    \
    X(String, URLNewGame, "")                   \
    X(String, URLGame, "")                      \
    X(String, URLMoreGame, "")                  \
    X(String, URLPolicy, "")                    \
    X(String, URLTermOfService, "")             \
    X(String, URLStorages, "")                  \
    X(String, LocalizeSupport, "")              \
    X(Int, PopupMenuHomeCountToShow, 0)         \
    X(Bool, PopupDailyReward, true)             \
    X(Bool, PopupRateUs, true)                  \
    X(Int, RateMinStar, 3)                      \
    X(Int, RateMaxCountShow, 1)                 \
    X(Int, SongIndex, 0)                        \
    X(Bool, SongUseRegion, true)                \
    X(Bool, SongUseCountry, true)               \
    X(Float, MusicTimeLatency, 0.0f)            \
    X(Float, MusicTimeLatencyBluetooth, 0.2f)   \
    X(Int, CustomDuration, 30)                  \
    X(Int, CustomAmplitude, 60)                 \
    X(Int, GameResultSongDisplay, 10)           \
    X(Float, TimeSongDisplayImpression, 3.0f)

enum class RemoteConfigFieldKind { Bool, Int, Float, String };

namespace RemoteConfigFieldTypes {
using Bool = bool;
using Int = std::int32_t;
using Float = float;
using String = std::string;
}  // namespace RemoteConfigFieldTypes

class RemoteConfigDataModel {
  public:
#define TESSLY_REMOTE_CONFIG_MEMBER(kind, name, value) RemoteConfigFieldTypes::kind name = value;
    TESSLY_REMOTE_CONFIG_FIELDS(TESSLY_REMOTE_CONFIG_MEMBER)
#undef TESSLY_REMOTE_CONFIG_MEMBER

    bool operator==(const RemoteConfigDataModel&) const = default;
};

// One field of the record: its name (also its JSON key and remote key), its kind and
// the member it reads and writes.
struct RemoteConfigField {
    using Member = std::variant<bool RemoteConfigDataModel::*, std::int32_t RemoteConfigDataModel::*,
                                float RemoteConfigDataModel::*, std::string RemoteConfigDataModel::*>;

    std::string_view Name;
    RemoteConfigFieldKind Kind;
    Member Pointer;

    // The member of `record` when the field is of type T, else nullptr.
    template <class T>
    T* Get(RemoteConfigDataModel& record) const {
        auto* p = std::get_if<T RemoteConfigDataModel::*>(&Pointer);
        return p ? &(record.**p) : nullptr;
    }
    template <class T>
    const T* Get(const RemoteConfigDataModel& record) const {
        auto* p = std::get_if<T RemoteConfigDataModel::*>(&Pointer);
        return p ? &(record.**p) : nullptr;
    }

    // The value as text: "true"/"false", decimal numbers, strings as they are.
    std::string ToText(const RemoteConfigDataModel& record) const;
    // Converts `text` by the field's kind and stores it. On a value of the wrong form
    // the field keeps its value, `error` (when given) says why, and false is returned.
    // Ints read a 64-bit integer and keep its low 32 bits; floats read a double.
    bool SetFromText(RemoteConfigDataModel& record, std::string_view text,
                     std::string* error = nullptr) const;
    // Empty when the field's value in `record` lies in its valid range (prices and costs are
    // never negative, counts and durations stay within sane bounds, texts within a length),
    // else why not, naming the field.
    std::string CheckRange(const RemoteConfigDataModel& record) const;
};

// Every field in declaration order.
std::span<const RemoteConfigField> RemoteConfigFields();
const RemoteConfigField* FindRemoteConfigField(std::string_view name);
std::string_view RemoteConfigFieldKindName(RemoteConfigFieldKind kind);

// JSON form: an object with one key per field, in declaration order.
nlohmann::ordered_json RemoteConfigToJson(const RemoteConfigDataModel& record);
std::string RemoteConfigToJsonText(const RemoteConfigDataModel& record);

// Result of reading the JSON form. `IsNull` marks a text that holds JSON null (or
// nothing but whitespace): a readable text with no record in it.
struct RemoteConfigParse {
    std::optional<RemoteConfigDataModel> Record;
    bool IsNull = false;
    std::string Error;
};
// Missing (or null) members keep their defaults and unknown keys are ignored. A member
// of the wrong JSON type (or text that is not JSON, or JSON that is not an object) fails
// the whole read, so a damaged copy is never half-applied. A member outside its range is
// logged by key and keeps its default.
RemoteConfigParse ParseRemoteConfig(std::string_view text);
RemoteConfigParse RemoteConfigFromJson(const nlohmann::json& json);

// Remote values by key, each as text.
using RemoteConfigValues = std::map<std::string, std::string, std::less<>>;

// Turns a remote JSON object into texts: strings as they are, booleans "true"/"false",
// numbers in their JSON spelling, null as "", arrays and objects as compact JSON.
RemoteConfigValues RemoteValuesFromJson(const nlohmann::json& object);

struct RemoteApplyReport {
    std::vector<std::string> Applied;   // fields that took a remote value
    std::vector<std::string> Rejected;  // fields whose remote value had the wrong form or range
};
// Applies every field that has a remote value, in declaration order. A value of the
// wrong form, or outside the field's range, is skipped with a warning naming the key, and
// the field keeps its value; keys that name no field are ignored.
RemoteApplyReport ApplyRemoteValues(RemoteConfigDataModel& record, const RemoteConfigValues& values);

}  // namespace Brivane::Tessly
