// Pushing keyboard, text and wheel events through SDL's queue.
#include "engine/input/KeyEvents.h"

#include <SDL.h>

#include <cctype>
#include <cstring>

#include "engine/Engine.h"

namespace engine {

namespace {
// Turns key names, text and wheel turns into SDL events and pushes them onto SDL's queue. A key
// name is first parsed into a KeyPress, its modifiers matched in any case, and a name that does
// not parse pushes nothing. Each sending function pumps the engine's events once, after its last
// push.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
}  // namespace

std::optional<KeyPress> ParseKey(std::string_view name) {
    KeyPress k;
    // The last '+' separates the key; a lone "+" is the plus key.
    while (name.size() > 1) {
        // Modifiers are cut from the front: "ctrl++" loses "ctrl+" and leaves "+", which ends the
        // loop, while "ctrl+" leaves an empty name, refused below.
        std::size_t plus = name.find('+');
        if (plus == std::string_view::npos || plus == 0) break;
        std::string mod = Lower(name.substr(0, plus));
        if (mod == "ctrl" || mod == "control" || mod == "cmd")
            k.ctrl = true;
        else if (mod == "shift")
            k.shift = true;
        else if (mod == "alt")
            k.alt = true;
        else
            return std::nullopt;
        name.remove_prefix(plus + 1);
    }
    if (name.empty()) return std::nullopt;
    std::string key(name);
    if (Lower(key) == "enter") key = "Return";
    if (Lower(key) == "esc") key = "Escape";
    SDL_Keycode code = SDL_GetKeyFromName(key.c_str());
    if (code == SDLK_UNKNOWN) return std::nullopt;
    k.key = int(code);
    return k;
}

void PressKey(Engine& engine, const KeyPress& key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = SDL_Keycode(key.key);
    e.key.keysym.scancode = SDL_GetScancodeFromKey(SDL_Keycode(key.key));
    Uint16 mod = 0;
    if (key.ctrl) mod |= KMOD_LCTRL;
    if (key.shift) mod |= KMOD_LSHIFT;
    if (key.alt) mod |= KMOD_LALT;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
    // SDL copies an event as it is pushed, so the same struct can be turned into the release.
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
    engine.PumpEvents();
}

bool PressKey(Engine& engine, std::string_view name) {
    std::optional<KeyPress> k = ParseKey(name);
    if (!k) return false;
    PressKey(engine, *k);
    return true;
}

void TypeText(Engine& engine, std::string_view utf8) {
    // One event a character, as a keyboard types them.
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    while (!utf8.empty()) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so the two bytes C3 A9 give n =
        // 2.
        std::size_t n = 1;
        while (n < utf8.size() && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80) ++n;
        n = std::min(n, sizeof(e.text.text) - 1);
        // The buffer is reused, so clearing it ends the text with a zero and drops bytes left by a
        // longer character.
        std::memset(e.text.text, 0, sizeof(e.text.text));
        std::memcpy(e.text.text, utf8.data(), n);
        SDL_PushEvent(&e);
        utf8.remove_prefix(n);
    }
    engine.PumpEvents();
}

void TurnWheel(Engine& engine, float dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    // The whole-notch field truncates: 0.5 gives 0 here, and only preciseY keeps the fraction.
    e.wheel.y = int(dy);
    e.wheel.preciseY = dy;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&e);
    engine.PumpEvents();
}

}  // namespace engine
