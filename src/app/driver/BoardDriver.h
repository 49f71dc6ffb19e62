// The driver's commands and state for the level screen: registers the MainGame scene (3),
// adds `start-level N`, `tap CELL`, `press CELL`, `release CELL`, `booster NAME` (the board
// side of a booster, free), and the state parts game_state, level, board, holder, slots,
// completed, pop, undo, golden and golden_max.
#pragma once


namespace Brivane::Tessly {

class ScriptDriver;
class Session;

// Registers the level scene (replacing any placeholder) and the driver's level commands
// and state.
void RegisterBoardDriver(ScriptDriver& driver, Session& session);

}  // namespace Brivane::Tessly
