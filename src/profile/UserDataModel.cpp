// New-player seeding and the once-per-install re-seeding of themes and tiles.
#include "profile/UserDataModel.h"

#include "config/ChestContentConfigDataModel.h"
#include "config/RemoteConfigDataModel.h"
#include "engine/core/Log.h"
#include "engine/storage/PreferenceStore.h"
#include "profile/BVPlayerPrefsDefine.h"

namespace Brivane::Tessly {

void UserDataModel::CreateNewData(const RemoteConfigDataModel& remote,
                                  const ChestContentConfigDataModel& chest) {
    CreateDefaultNewData(remote, chest);
}

// Expects a freshly made record: the theme and tiles are appended to the lists, so running it on a
// filled one would leave duplicates.
void UserDataModel::CreateDefaultNewData(const RemoteConfigDataModel& remote,
                                         const ChestContentConfigDataModel& chest) {
    // These three are set before the chest lookup, so a player still gets them when there is no
    // first step.
    Point = 1;
    CurrentChestContentIndex = 1;
    Coin = remote.FirstTimeCoin;
    const ChestContentBlockStep* first = chest.FirstStep();
    if (!first) {
        engine::Log::Warning(
            "[ProfileManager] the chest content configuration has no first step: the new player "
            "starts without a theme or tiles");
        return;
    }
    ListThemeID.push_back(first->ThemeId);
    ListTileID.insert(ListTileID.end(), first->ListTile.begin(), first->ListTile.end());
    CurrentThemeID = first->ThemeId;
}

void UserDataModel::ForceDefaultData(engine::PreferenceStore& prefs,
                                     const ChestContentConfigDataModel& chest) {
    // The flag is kept in the preferences, not in the record, so a new record on the same install
    // does not bring the re-seeding back.
    if (prefs.GetInt(BVPlayerPrefsDefine::FIRST_TIME_FORCE_DEFAULT_DATA, 0) != 0) return;
    prefs.SetInt(BVPlayerPrefsDefine::FIRST_TIME_FORCE_DEFAULT_DATA, 1);
    ReseedThemesAndTiles(chest);
}

// Neither reads nor sets the install flag, so it can be repeated.
void UserDataModel::ForceDefaultDataFromGMTool(const ChestContentConfigDataModel& chest) {
    ReseedThemesAndTiles(chest);
}

// The step is checked before anything is written, so the lists and the current theme change
// together or not at all.
void UserDataModel::ReseedThemesAndTiles(const ChestContentConfigDataModel& chest) {
    const ChestContentBlockStep* first = chest.FirstStep();
    if (!first) {
        engine::Log::Warning(
            "[ProfileManager] the chest content configuration has no first step: themes and "
            "tiles are left as they are");
        return;
    }
    // Assignment drops what was unlocked before: themes {1, 4} with a first step of theme 2 become
    // {2}. The current theme must follow, or it could name one no longer in the list.
    ListThemeID = {first->ThemeId};
    ListTileID = first->ListTile;
    CurrentThemeID = first->ThemeId;
}

}  // namespace Brivane::Tessly
