// `points` and `decorate-map`.
#include "app/driver/DecorateDriver.h"

#include <optional>
#include <string>

#include "app/Session.h"
#include "app/driver/ScriptDriver.h"
#include "engine/EngineCore.h"
#include "engine/resource/Resources.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneManager.h"
#include "framework/SceneID.h"
#include "home/DecorateDatabase.h"
#include "home/UIBoardDecorateController.h"
#include "profile/ProfileManager.h"

namespace Brivane::Tessly {
namespace {

// Puts the player's decoration progress into a chosen state through two commands. Both check their
// arguments with WholeIn and then that the profile is loaded, and they report a failure through
// Fail, before anything is changed. `decorate-map` also loads the map's data ahead of its first
// write, so an unreadable map leaves the profile as it was. It then sets the current map, gives
// each listed item the level, and last refreshes the board if the home scene shows one.
nlohmann::json Fail(const std::string& message) {
    return {{"ok", false}, {"error", message}};
}

// A whole number of `text` within [low, high], or nothing.
std::optional<int> WholeIn(const std::string& text, int low, int high) {
    // stoi throws when the text has no number or the number overflows an int; both end in the
    // empty result.
    try {
        std::size_t used = 0;
        const int v = std::stoi(text, &used);
        // stoi stops at the first character that is not part of the number, so the whole text must
        // have been used: "12x" reads 12 but uses 2 of 3 characters and is refused. Both bounds
        // are allowed values.
        if (used == text.size() && v >= low && v <= high) return v;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

}  // namespace

void RegisterDecorateDriver(ScriptDriver& driver, Session& session) {
    engine::Engine& engine = session.Engine();
    driver.AddCommand("points", [&session](const ScriptDriver::Args& a) {
        // A wrong argument count becomes the same empty result as a bad number, so one message
        // serves both.
        const std::optional<int> n = a.size() == 1 ? WholeIn(a[0], 0, 1000000) : std::nullopt;
        if (!n) return Fail("points needs the number of hammers to hold (0 to 1000000)");
        ProfileManager& profile = session.Profile();
        if (!profile.IsInit()) return Fail("points: the player's record is not loaded yet");
        profile.SetPoint(*n);
        return nlohmann::json{{"ok", true}, {"points", profile.Point()}};
    });
    driver.AddCommand("decorate-map", [&engine, &session](const ScriptDriver::Args& a) {
        const std::optional<int> map =
            a.size() == 2 ? WholeIn(a[0], 1, DecorateConstants::Decorate_LevelMax) : std::nullopt;
        const std::optional<int> level =
            a.size() == 2 ? WholeIn(a[1], 0, DecorateConstants::Decorate_ItemMaxLevel) : std::nullopt;
        if (!map || !level)
            return Fail("decorate-map needs a map (1 to " +
                        std::to_string(DecorateConstants::Decorate_LevelMax) +
                        ") and the level of its items (0 to " +
                        std::to_string(DecorateConstants::Decorate_ItemMaxLevel) + ")");
        ProfileManager& profile = session.Profile();
        if (!profile.IsInit()) return Fail("decorate-map: the player's record is not loaded yet");
        std::string error;
        const std::optional<DecorateMapData> data = LoadDecorateMapData(engine.Res(), *map, &error);
        if (!data) return Fail("decorate-map: map " + a[0] + " not loaded: " + error);
        // The item calls below receive an ID and a level but no map, so the current map is set
        // ahead of them.
        profile.SetDecorate_CurrentLevel(*map);
        for (const DecorateItemData& item : data->ListItemData) profile.UpgradeDecorateItem(item.ID, *level);
        bool shown = false;
        // On other scenes the profile is changed all the same and `shown` stays false.
        if (engine::Node* root = engine.SceneRoot())
            if (engine.Scenes().ActiveIndex() == SceneID::MenuHome)
                if (auto* board = root->GetBehaviourInChildren<UIBoardDecorateController>()) {
                    board->SetUp();
                    shown = true;
                }
        return nlohmann::json{{"ok", true}, {"map", *map}, {"level", *level}, {"shown", shown}};
    });
}

}  // namespace Brivane::Tessly
