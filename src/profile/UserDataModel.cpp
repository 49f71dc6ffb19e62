// New-player seeding and the once-per-install re-seeding of themes and tiles.
#include "profile/UserDataModel.h"

#include "engine/core/Log.h"
#include "engine/storage/PreferenceStore.h"
#include "framework/GameServices.h"
#include "profile/BVPlayerPrefsDefine.h"
#include "profile/ProfileConfig.h"

namespace Brivane::Tessly {

void UserDataModel::CreateNewData() {
    CreateDefaultNewData();
}

void UserDataModel::CreateDefaultNewData() {
    Point = 1;
    CurrentChestContentIndex = 1;
    Coin = ProfileConfig::RemoteConfigData().FirstTimeCoin;
    const ChestContentBlockStep* first = ProfileConfig::ChestContentConfig().FirstStep();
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

void UserDataModel::ForceDefaultData() {
    auto& prefs = GameServices::Prefs();
    if (prefs.GetInt(BVPlayerPrefsDefine::FIRST_TIME_FORCE_DEFAULT_DATA, 0) != 0) return;
    prefs.SetInt(BVPlayerPrefsDefine::FIRST_TIME_FORCE_DEFAULT_DATA, 1);
    ReseedThemesAndTiles();
}

void UserDataModel::ForceDefaultDataFromGMTool() {
    ReseedThemesAndTiles();
}

void UserDataModel::ReseedThemesAndTiles() {
    const ChestContentBlockStep* first = ProfileConfig::ChestContentConfig().FirstStep();
    if (!first) {
        engine::Log::Warning(
            "[ProfileManager] the chest content configuration has no first step: themes and "
            "tiles are left as they are");
        return;
    }
    ListThemeID = {first->ThemeId};
    ListTileID = first->ListTile;
    CurrentThemeID = first->ThemeId;
}

}  // namespace Brivane::Tessly
