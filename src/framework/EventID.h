// The event bus vocabulary: the application events by enumeration and the
// string names posted by the profile, the board and the in-game screens.
#pragma once
#include <string_view>

namespace Brivane {

// Application events, in declaration order; the values are stable.
enum class BVEventID : int {
    None = 0,
    RemoteServiceInitSuccess,
    RemoteServiceLoadRemoteCompleted,
    // Account sign-in, cloud data and social log-in: nothing posts or listens to these.
    SignInSuccess,
    SignInFailed,
    SignOutCompleted,
    CloudLoadSuccess,
    CloudLoadFailed,
    CloudSaveSuccess,
    CloudSaveFailed,
    SocialLogInSuccess,
    SocialLogInFailed,
    SocialLogOut,
    AdsStatusChange,
    AdsSDKInitSuccess,
    AdsStartWaitToShow,
    AdsWaitCompleted,
    // Left over from the music game; unused.
    DownloadSongFailed,
    LoadSongDownloadStart,
    LoadSongSuccess,
    LoadSongFailed,
    LoadSongMP3Success,
    AchievementDisplayStatus,
    CoinChanged,
    ListSongRefresh,
    GetLeaderboardSong,
};

}  // namespace Brivane

namespace Brivane::Tessly {

// String events of the game's own state. The theme name keeps its stored spelling.
struct EventID {
    static constexpr std::string_view LifeChange = "LifeChange";
    static constexpr std::string_view PointChange = "PointChange";
    static constexpr std::string_view ThemeSelectedChagne = "ThemeSeletedChange";
    static constexpr std::string_view UnSelectGoldenItem = "UnSelectGoldenItem";
    // The player's record was handed to the disk writer (cloud save sends it on).
    static constexpr std::string_view RecordSaved = "RecordSaved";
};

}  // namespace Brivane::Tessly

// String events of the level screen.
struct BVEventInGame {
    static constexpr std::string_view ON_CHANGE_GOLDEN_VALUE = "OnChangeGoldenValue";
    // Payload: a BoosterType value (read it with std::any_cast<BoosterType>(&param)), or none.
    static constexpr std::string_view ON_DISPLAY_BOOSTER = "OnDisplayBooster";
    static constexpr std::string_view ON_CHANGE_LEVEL_DATA_VERSION = "OnChangeLevelDataVersion";
};
