// The game's shared runtime services as the session installs them, for the code that
// still reaches them by a global: the engine, the preference store and the encrypted
// save storage, both in the player's data folder. The session owns all three.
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
  // The session's services (nullptr for each when it lets them go).
  static void Install(engine::Engine* engine, engine::PreferenceStore* prefs, engine::SaveStorage* saves,
                      const std::filesystem::path& dataDir);
  static void Shutdown();

  static engine::Engine* Engine();
  // Never null: an in-memory store while no session has installed its own.
  static engine::PreferenceStore& Prefs();
  // The session's save storage; using it before a session exists is a wiring fault.
  static engine::SaveStorage& Saves();
  static const std::filesystem::path& DataDir();
};

}  // namespace Brivane
