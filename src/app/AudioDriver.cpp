// `state.audio`, `state.vibration` and `state.vibrations`.
#include "app/AudioDriver.h"

#include "app/ScriptDriver.h"
#include "config/GameManager.h"
#include "engine/Engine.h"
#include "engine/audio/Audio.h"
#include "framework/SoundManager.h"

namespace Brivane::Tessly {

// Adds sound, music and vibration readings to the driver's state, so a script can check audio and
// haptics without hearing or feeling them. Values are read afresh on each state request.
void RegisterAudioDriver(ScriptDriver& driver, engine::Engine& engine) {
    // The callback outlives this call and keeps this address, so the engine must live as long as
    // state is requested.
    engine::Engine* e = &engine;
    driver.AddStatePart([e](nlohmann::json& s) {
        SoundManager& sound = SoundManager::Instance();
        engine::Audio& audio = e->GetAudio();
        s["audio"] = {{"sound", sound.IsSoundOn()},          {"music", sound.IsMuiscOn},
                      {"effects", audio.EffectsStarted()},   {"music_playing", audio.IsMusicAudible()},
                      {"music_track", audio.CurrentMusic()}, {"recent", sound.RecentEffects()}};
        GameManager& game = GameManager::Instance();
        s["vibration"] = game.IsVibration();
        s["vibrations"] = game.GetHaptics().Pulses();
    });
}

}  // namespace Brivane::Tessly
