// The game's shared runtime services, made once at start-up and reached by the
// persistent managers: the engine, the preference store and the encrypted save
// storage, both in the player's data folder.
#pragma once
#include <filesystem>
#include <memory>

namespace engine {
class Engine;
class PreferenceStore;
class SaveStorage;
}  // namespace engine

namespace Brivane {

class GameServices {
public:
    // Opens the preference store and the save storage in `dataDir`; the save password
    // is read from the assets' "Settings/SaveStorage". Returns false (logged) when the
    // settings are missing: saves then fail instead of being written unencrypted.
    static bool Init(engine::Engine& engine, const std::filesystem::path& dataDir);
    // Tests: services over a folder of their own, with a fixed test password.
    static void InitForTests(engine::Engine* engine, const std::filesystem::path& dataDir);
    static void Shutdown();

    static engine::Engine* Engine();
    // Never null: an in-memory store until Init.
    static engine::PreferenceStore& Prefs();
    // Never null: until Init, a storage in a temporary folder of this process.
    static engine::SaveStorage& Saves();
    static const std::filesystem::path& DataDir();
};

}  // namespace Brivane
