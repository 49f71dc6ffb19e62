// The driver's view of what the player hears and feels: `state.audio` with the sound
// and music switches, the effects actually started since launch and whether music is
// audible and which piece plays, and `state.vibration` / `state.vibrations` (the switch and the pulses
// actually started since launch).
#pragma once

namespace engine {
class Engine;
}

namespace Brivane::Tessly {

class Session;

class ScriptDriver;

void RegisterAudioDriver(ScriptDriver& driver, Session& session);

}  // namespace Brivane::Tessly
