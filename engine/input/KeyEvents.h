// Real keyboard events for scripts and tests: they are pushed onto SDL's event queue and
// reach the input through the engine's event pump, as a player's keys do.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/input/Input.h"

namespace engine {

class Engine;

// "Return", "Tab", "shift+Tab", "ctrl+z", "Left", "a": modifiers joined by '+' before an SDL
// key name. nullopt when the name is not a key.
std::optional<KeyPress> ParseKey(std::string_view name);
// Pushes a key press and release and pumps the events; false when the name is not a key.
bool PressKey(Engine& engine, std::string_view name);
void PressKey(Engine& engine, const KeyPress& key);
// Pushes the text as typed text, one event a character, and pumps the events.
void TypeText(Engine& engine, std::string_view utf8);
// A wheel turn of `dy` notches (positive: away from the user) at the current pointer.
void TurnWheel(Engine& engine, float dy);

}  // namespace engine
