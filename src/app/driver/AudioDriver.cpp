// `state.audio`, `state.vibration` and `state.vibrations`.
#include "app/driver/AudioDriver.h"

#include "app/Session.h"
#include "app/driver/ScriptDriver.h"
#include "config/GameManager.h"
#include "engine/EngineCore.h"
#include "engine/audio/Audio.h"
#include "framework/SoundManager.h"

namespace Brivane::Tessly {

// Adds a state part that reads the sound, music and vibration values anew each time state is
// built. The switches and recent effects come from the sound manager, while the started effects
// and audible music come from the engine, so a script can compare what is enabled with what really
// plays.
void RegisterAudioDriver(ScriptDriver& driver, Session& session) {
    engine::Engine& engine = session.Engine();
    engine::Engine* e = &engine;
    driver.AddStatePart([e, &session](nlohmann::json& s) {
        SoundManager& sound = session.Sound();
        engine::Audio& audio = e->GetAudio();
        s["audio"] = {{"sound", sound.IsSoundOn()},          {"music", sound.IsMuiscOn},
                      {"effects", audio.EffectsStarted()},   {"music_playing", audio.IsMusicAudible()},
                      {"music_track", audio.CurrentMusic()}, {"recent", sound.RecentEffects()}};
        GameManager& game = session.Game();
        s["vibration"] = game.IsVibration();
        s["vibrations"] = game.GetHaptics().Pulses();
    });
}

}  // namespace Brivane::Tessly
