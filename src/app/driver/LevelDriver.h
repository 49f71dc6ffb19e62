// The driver's level-play commands and state: `booster NAME` presses that booster's button on
// the in-game bar (its unlock level, stock, coin price and advertisement rules apply), and
// `state` gains `booster_bar` (per booster: locked, stock, mark "stock"/"price"/"ads"/"lock"),
// `tutorial` (the tutorial state's name) and `tutorial_hand` (the pointer is showing).
// Register it after the board's driver: its `booster` command replaces the board's.
#pragma once

namespace engine {
class Engine;
}

namespace Brivane::Tessly {

class Session;

class ScriptDriver;

void RegisterLevelDriver(ScriptDriver& driver, Session& session);

}  // namespace Brivane::Tessly
