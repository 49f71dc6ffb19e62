// The level screen's view of the player.
#include "level/LevelSession.h"

#include "config/BVGameConfig.h"
#include "config/GameManager.h"
#include "profile/DailyLevelData.h"
#include "profile/ProfileManager.h"

#include <algorithm>

namespace Brivane::Tessly {
namespace {
// Gives the level screen its level, tile pictures and last error through static calls, backed by
// one shared record that is created on first use. Level and pictures come from installed accessors
// when there are any, otherwise from memory or defaults. The board's context is put together from
// these and from whichever managers exist at that moment.
struct SessionData {
    int level = 1;
    std::function<int()> getLevel;
    std::function<void(int)> setLevel;
    std::function<std::vector<int>()> listTileID;
    std::string lastError;
};
SessionData& Data() {
    static SessionData data;
    return data;
}
}  // namespace

int LevelSession::Level() {
    return Data().getLevel ? Data().getLevel() : Data().level;
}

// Values below 1 are raised to 1 on both paths, so 0 or -3 is stored as 1.
void LevelSession::SetLevel(int level) {
    level = std::max(level, 1);
    if (Data().setLevel)
        Data().setLevel(level);
    else
        Data().level = level;
}

std::vector<int> LevelSession::ListTileID() {
    if (Data().listTileID) return Data().listTileID();
    std::vector<int> ids(DEFAULT_PICTURE_COUNT);
    for (int i = 0; i < DEFAULT_PICTURE_COUNT; ++i) ids[i] = i;
    return ids;
}

// Each accessor is tested on its own, so pass the level's getter and setter together: with only a
// setter, Level() would keep answering from memory.
void LevelSession::SetProfileAccess(std::function<int()> getLevel, std::function<void(int)> setLevel,
                                    std::function<std::vector<int>()> listTileID) {
    Data().getLevel = std::move(getLevel);
    Data().setLevel = std::move(setLevel);
    Data().listTileID = std::move(listTileID);
}

BoardContext LevelSession::MakeBoardContext() {
    BoardContext context;
    context.Level = Level();
    context.ListTileID = ListTileID();
    // The managers exist in the game; plain board tests run without them.
    if (auto* game = GameManager::InstanceIfExists()) {
        context.IsPlayingDailyMode = game->IsPlayingDailyMode;
        // These callbacks capture nothing and look the manager up when called, so they hold no
        // pointer from this set-up.
        context.CheckIsOpenGoldenMap = [] { GameManager::Instance().CheckIsOpenGoldenMap(); };
        context.TriggerVibration = [] { GameManager::Instance().OnTriggerVibration(); };
        context.GoldenTilesData = game->GoldenTilesData();
        context.VersionLevelData = game->RemoteConfigData().VersionLevelData;
    }
    if (auto* profile = ProfileManager::InstanceIfExists()) {
        context.IsEnableGoldenMode = [] { return ProfileManager::Instance().IsEnableGoldenMode(); };
        // Relies on the daily flag copied from the game manager above; without that manager the
        // index keeps its default.
        if (context.IsPlayingDailyMode)
            context.DailyLevelIndex = DailyLevelData::GetDailyLevelIndex(profile->DailyDataModel());
    }
    if (auto* config = BVGameConfig::InstanceIfExists(); config && config->IsDebugMode) {
        context.IsDebugMode = true;
        context.DebugConfig.VersionData = config->DebugConfig.VersionData;
        context.DebugConfig.UseNewData = config->DebugConfig.UseNewData;
    }
    return context;
}

const std::string& LevelSession::LastError() {
    return Data().lastError;
}
void LevelSession::SetLastError(std::string error) {
    Data().lastError = std::move(error);
}

// Replacing the whole record clears the last error too.
void LevelSession::Reset() {
    Data() = SessionData{};
}

}  // namespace Brivane::Tessly
