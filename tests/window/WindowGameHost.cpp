// The game as the windowed tests run it: the real game in a real window, its script driver
// reading standard input, with two additions for the tests. `window-wait SECONDS` runs
// frames while handing the window's own events (mouse, keyboard) to the game, so clicks
// and keys sent to the window take effect; a plain `wait` leaves them queued. `where NAME`
// gives the canvas centre of the topmost shown node that takes pointers and is named NAME or
// calls NAME, so a test knows where to click. And `--debug-mode` turns the debug switch on,
// as a developer build with the switch set does.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Game.h"
#include "app/Session.h"
#include "app/driver/ScriptDriver.h"
#include "config/BVGameConfig.h"
#include "engine/EngineCore.h"
#include "engine/input/Input.h"
#include "engine/scene/Node.h"

using namespace Brivane::Tessly;

namespace {
void Collect(engine::Node& node, const std::string& name, std::vector<engine::Node*>& out) {
    if (!node.ActiveInHierarchy()) return;
    if (engine::PointerReceiver* p = node.GetPointer(); p && (p->handler == name || node.Name() == name))
        out.push_back(&node);
    for (std::size_t i = 0; i < node.ChildCount(); ++i) Collect(node.Child(i), name, out);
}
}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args;
    bool debugMode = false;
    for (int i = 0; i < argc; ++i) {
        if (std::string(argv[i]) == "--debug-mode")
            debugMode = true;
        else
            args.push_back(argv[i]);
    }
    std::string error;
    auto cmd = CommandLine::Parse(int(args.size()), args.data(), &error);
    if (!cmd || cmd->headless || cmd->script.empty()) {
        std::cerr << "tessly-window-host: give the game's options with --script and without --headless "
                  << error << "\n";
        return 2;
    }
    Game game(*cmd);
    if (!game.Init(&error)) {
        std::cerr << "tessly-window-host: " << error << "\n";
        return 1;
    }
    if (debugMode) {
        Brivane::BVGameConfig& config = game.GetSession().BuildConfig();
        config.IsDebugMode = true;
        config.LoadDebugConfig();
    }
    engine::Engine& engine = game.GetEngine();
    game.Driver().AddCommand("window-wait", [&engine](const ScriptDriver::Args& a) -> nlohmann::json {
        const double seconds = a.empty() ? 0.5 : std::strtod(a[0].c_str(), nullptr);
        if (!(seconds >= 0 && seconds <= 60)) return {{"error", "window-wait takes 0 to 60 seconds"}};
        const double end = engine.Clock().UnscaledTime() + seconds - 1e-9;
        while (engine.Clock().UnscaledTime() < end) {
            engine.PumpEvents();
            engine.Step(engine.Options().fixedFrame);
        }
        return {{"ok", true}};
    });
    game.Driver().AddCommand("where", [&engine](const ScriptDriver::Args& a) -> nlohmann::json {
        if (a.size() != 1) return {{"error", "where needs a node name or a handler"}};
        std::vector<engine::Node*> found;
        for (engine::Node* root : engine.Roots())
            if (root) Collect(*root, a[0], found);
        for (auto it = found.rbegin(); it != found.rend(); ++it) {
            engine::Node& n = **it;
            const engine::Vec2 c = n.LocalToWorld(n.LocalRect().Center());
            if (engine.GetInput().HitTest(c) == &n)
                return {{"ok", true}, {"canvas", {c.x, c.y}}, {"path", n.Path()}};
        }
        return {{"error", "no shown node takes pointers as " + a[0]}};
    });
    return game.Run();
}
