// The driver's commands and state for the level screen: registers the MainGame scene (3),
// adds `start-level N`, `tap CELL`, `press CELL`, `release CELL`, `booster NAME` (the board
// side of a booster, free), and the state parts game_state, level, board, holder, slots,
// completed, pop, undo, golden and golden_max.
#pragma once

namespace engine {
class Engine;
}

namespace Brivane::Tessly {

class ScriptDriver;

// Registers the level scene with the engine's scene list (no driver needed).
void RegisterLevelScene(engine::Engine& engine);
// Registers the level scene (replacing any placeholder) and the driver's level commands
// and state.
void RegisterBoardDriver(ScriptDriver& driver, engine::Engine& engine);
// The level screen reads and advances the player's level and reads the collected pictures
// through the profile (instead of its in-memory stand-in).
void UseProfileForLevels();

}  // namespace Brivane::Tessly
