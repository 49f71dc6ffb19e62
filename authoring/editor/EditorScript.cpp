// The editor's scripted driver.
#include "editor/EditorScript.h"

#include <charconv>
#include <istream>
#include <optional>
#include <ostream>
#include <sstream>
#include <vector>

#include "editor/MapCreator.h"
#include "engine/EngineCore.h"
#include "engine/input/Input.h"
#include "engine/input/KeyEvents.h"
#include "engine/scene/Node.h"

namespace Brivane::Tessly::MapEditor {

namespace {
// Turns text commands into edits, simulated input and queries on the editor, and answers each with
// JSON. Run reads lines and hands them to Execute, which splits a line into words, tries the
// commands in order and returns one answer. Some commands change the model directly, while others
// go through the engine's input and then step a frame so that the answer shows the effect.
// Commands needing two numbers come after a shared check, so their place in the chain matters.
std::optional<float> Number(const std::vector<std::string>& args, size_t i) {
    if (i >= args.size()) return std::nullopt;
    float v = 0;
    const std::string& s = args[i];
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole word must be a number: "12" parses, but "12px" leaves the end pointer at 'p' and
    // counts as missing.
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

nlohmann::json Fail(const std::string& error) {
    return {{"ok", false}, {"error", error}};
}
nlohmann::json Done(bool ok, const std::string& message) {
    nlohmann::json j{{"ok", ok}};
    // The same text is filed under "message" on success and "error" on failure, and the key is
    // left out when there is no text.
    if (!message.empty()) j[ok ? "message" : "error"] = message;
    return j;
}

// Searches depth first in child order and returns the first node whose handler matches and which
// is active, or null. An inactive match does not end the search, so a hidden panel does not mask a
// visible one with the same handler.
engine::Node* FindHandler(engine::Node& node, const std::string& handler) {
    if (engine::PointerReceiver* p = node.GetPointer();
        p && p->handler == handler && node.ActiveInHierarchy())
        return &node;
    for (std::size_t i = 0; i < node.ChildCount(); ++i)
        if (engine::Node* hit = FindHandler(node.Child(i), handler)) return hit;
    return nullptr;
}
}  // namespace

nlohmann::json EditorScript::State() const {
    const MapEditorModel& m = m_creator.Model();
    nlohmann::json layers = nlohmann::json::array();
    for (const ItemLayerData& l : m.Layers()) {
        layers.push_back({{"z", l.Z}, {"x", l.Position.x}, {"y", l.Position.y}, {"tiles", m.CellCount(l.Z)}});
    }
    nlohmann::json s{{"level", m.Level()},
                     {"version", m.Version()},
                     {"file", m.RelativeFile()},
                     {"layers", layers},
                     {"tiles", m.Cells().size()},
                     {"offset", {m.CellOffsetX(), m.CellOffsetY()}},
                     {"message", m_creator.LastMessage()},
                     {"loadedDefault", m.IsLoadedDefaultData()}};
    // Null tells a script that no layer is selected, which a number could not do without clashing
    // with a real Z.
    s["layer"] = m.HasSelectedLayer() ? nlohmann::json(m.CurrentLayerZ()) : nlohmann::json(nullptr);
    // The key is present only when the map cannot be saved as it stands.
    if (std::string problem = m.CheckSave(); !problem.empty()) s["saveProblem"] = problem;
    s["difficulty"] = Difficulty();
    return s;
}

nlohmann::json EditorScript::Difficulty() const {
    const LevelDifficulty& d = m_creator.Difficulty();
    // A running measurement hides the earlier result, so a script polling this sees progress until
    // the new figures are in.
    if (d.Measuring()) return {{"measuring", true}, {"progress", d.Progress()}};
    if (!d.Result()) return nullptr;
    const MapEditor::Difficulty& r = *d.Result();
    nlohmann::json j{{"measuring", false}, {"stale", m_creator.DifficultyIsStale()}};
    if (!r.Ok) {
        j["error"] = r.Error;
        return j;
    }
    j["tiles"] = r.Tiles;
    j["solvable_deals"] = r.SolvableDeals;
    j["deals"] = r.Deals;
    j["lost"] = r.Lost;
    j["undecided"] = r.Undecided;
    j["win_rate"] = r.WinRate();
    j["reference_deals"] = r.ReferenceDeals;
    return j;
}

nlohmann::json EditorScript::Execute(const std::string& line) {
    std::istringstream words(line);
    std::vector<std::string> args;
    // Words split at whitespace, so a file name given to "screenshot" ends at its first space;
    // "type" goes back to the raw line instead.
    for (std::string w; words >> w;) args.push_back(w);
    if (args.empty() || args[0][0] == '#') return nullptr;
    const std::string& cmd = args[0];
    MapEditorModel& m = m_creator.Model();
    // Parsed for every command, and simply empty where the words are not numbers. The `world`
    // lambda dereferences both, so it may be called only below the check that x and y are present.
    auto x = Number(args, 1), y = Number(args, 2);
    auto world = [&] { return engine::Vec2{*x, *y}; };

    if (cmd == "quit") {
        m_quit = true;
        return Done(true, "");
    }
    if (cmd == "state") return State();
    if (cmd == "type") {
        // Everything after the command word, spaces kept.
        const std::size_t at = line.find("type") + 4;
        // Skips exactly one separator after the command word: "type  ab" with two spaces types "
        // ab".
        std::string text = at < line.size() ? line.substr(at + 1) : "";
        if (text.empty()) return Fail("usage: type TEXT");
        engine::Focusable* f = m_engine.GetInput().Focused();
        if (!f) return Fail("no field has the keyboard focus");
        engine::TypeText(m_engine, text);
        return {{"ok", true}, {"focus", f->FocusNode().Name()}};
    }
    if (cmd == "key") {
        if (args.size() != 2) return Fail("usage: key NAME (Return, Tab, shift+Tab, ctrl+z ...)");
        if (!engine::PressKey(m_engine, args[1])) return Fail("no key named " + args[1]);
        // One frame runs before the focus is read, so the answer reports the state after the key
        // has been handled.
        m_engine.Step(m_engine.Options().fixedFrame);
        engine::Focusable* f = m_engine.GetInput().Focused();
        return {{"ok", true},
                {"focus", f ? nlohmann::json(f->FocusNode().Name()) : nlohmann::json(nullptr)},
                {"message", m_creator.LastMessage()}};
    }
    if (cmd == "save") {
        EditorResult r = m_creator.SaveMap();
        return {{"ok", r.Ok}, {r.Ok ? "message" : "error", r.Message}, {"path", r.Path}};
    }
    if (cmd == "load") {
        EditorResult r = m_creator.LoadMap();
        return {{"ok", r.Ok}, {r.Ok ? "message" : "error", r.Message}, {"path", r.Path}};
    }
    if (cmd == "measure") {
        // Headless, the next frame waits for the worker, so the answer has the result.
        const bool started = m_creator.Measure();
        m_engine.Step(m_engine.Options().fixedFrame);
        nlohmann::json d = Difficulty();
        // A refused map leaves an error in the difficulty, so this answers ok false and still
        // returns the reason in "difficulty".
        return {{"ok", started && d.is_object() && !d.contains("error")},
                {"difficulty", d},
                {"message", m_creator.LastMessage()}};
    }
    if (cmd == "clear") {
        m.OnDelelteAllLayers();
        return Done(true, "");
    }
    if (cmd == "fit") {
        // The fit measures tile nodes, not the model. Without this refresh, tiles placed by
        // earlier commands since the last redraw would be left out.
        m_creator.Refresh();
        m_creator.OnUpdateMapSize();
        return Done(true, m_creator.LastMessage());
    }
    if (cmd == "step") {
        if (!x) return Fail("usage: step SECONDS");
        m_engine.Advance(*x);
        return Done(true, "");
    }
    if (cmd == "screenshot") {
        if (args.size() < 2) return Fail("usage: screenshot FILE");
        // Brings the nodes up to date with the model, so edits made by commands that run no frame
        // appear in the picture.
        m_creator.Refresh();
        std::string error;
        if (!m_engine.Screenshot(args[1], &error)) return Fail(error);
        return {{"ok", true}, {"path", args[1]}};
    }
    if (cmd == "where") {
        // Where a button or field lies on the canvas, for tools that click in the window.
        if (args.size() < 2) return Fail("usage: where HANDLER");
        engine::Node* b = nullptr;
        // Roots are searched in the engine's order and the first hit wins; later roots are then
        // skipped.
        for (engine::Node* root : m_engine.Roots())
            if (!b) b = FindHandler(*root, args[1]);
        if (!b) return Fail("no button " + args[1]);
        const engine::Vec2 centre = b->WorldPosition();
        return {{"ok", true}, {"canvas", {centre.x, centre.y}}};
    }
    if (cmd == "button") {
        if (args.size() < 2) return Fail("usage: button HANDLER");
        engine::Node* b = nullptr;
        for (engine::Node* root : m_engine.Roots())
            if (!b) b = FindHandler(*root, args[1]);
        if (!b) return Fail("no button " + args[1]);
        const engine::Vec2 centre = b->WorldPosition();
        // The press goes through the input at the node's position instead of calling the handler,
        // so it acts on whatever the input finds at that point.
        m_engine.GetInput().PointerDown(centre);
        m_engine.GetInput().PointerUp(centre);
        m_engine.Step(m_engine.Options().fixedFrame);
        return Done(true, m_creator.LastMessage());
    }
    if (cmd == "layer" || cmd == "delete-layer" || cmd == "level" || cmd == "version") {
        if (!x) return Fail("usage: " + cmd + " N");
        // Fractions are cut toward zero: "layer 2.9" selects 2.
        const int n = int(*x);
        if (cmd == "layer") {
            // Here x holds the layer's Z and y its X position: "layer 3 10 20" calls
            // OnChangeLayer(3, 10, 20), and "layer 3" calls OnChangeLayer(3, 0, 0).
            m.OnChangeLayer(n, y ? int(*y) : 0, Number(args, 3) ? int(*Number(args, 3)) : 0);
        } else if (cmd == "delete-layer") {
            if (!m.OnDeleteLayer(n)) return Fail("no layer " + std::to_string(n));
        } else if (cmd == "level") {
            if (n < 1) return Fail("levels start at 1");
            m.OnChangeLevel(n);
        } else {
            m.OnChangeVersion(n);
        }
        return Done(true, "");
    }
    // Everything below may dereference x and y. An unknown command without two numbers also ends
    // here; one with two numbers reaches the last line of the method.
    if (!x || !y) return Fail("unknown command or missing numbers: " + line);
    if (cmd == "offset") {
        m.ChangeCellOffset(*x, *y);
        return Done(true, "");
    }
    if (cmd == "shift") {
        m.ShiftMap(*x, *y);
        return Done(true, "");
    }
    if (cmd == "place" || cmd == "remove") {
        // Grid steps become layer units: "place 2 -1" asks for (2 * STEP_X, -STEP_Y). The current
        // cell offset is not added here.
        const engine::Vec3 c{*x * MapEditorModel::STEP_X, *y * MapEditorModel::STEP_Y, 0};
        bool changed = cmd == "place" ? m.PlaceCell(c) : m.RemoveCell(c);
        return changed ? Done(true, "")
                       : Fail(cmd == "place" ? "no layer selected or the place is taken"
                                             : "no tile there on the selected layer");
    }
    if (cmd == "move") {
        m_engine.GetInput().PointerMove(world());
        // The frame lets the preview tile follow the new pointer position.
        m_engine.Step(m_engine.Options().fixedFrame);
        return Done(true, "");
    }
    if (cmd == "click") {
        // The count before the press shows whether a tile was added. A click that places nothing
        // is still ok, with "placed" false.
        const size_t before = m.Cells().size();
        m_engine.GetInput().PointerDown(world());
        m_engine.GetInput().PointerUp(world());
        m_engine.Step(m_engine.Options().fixedFrame);
        return {{"ok", true}, {"placed", m.Cells().size() > before}};
    }
    if (cmd == "rclick") {
        m_engine.GetInput().PointerMove(world());
        // Calls the handler directly, not through the queue, so the answer can say at once whether
        // a tile was removed.
        return {{"ok", true}, {"removed", m_creator.OnRightButton(world())}};
    }
    return Fail("unknown command: " + cmd);
}

int EditorScript::Run(std::istream& in, std::ostream& out) {
    int status = 0;
    for (std::string line; !m_quit && std::getline(in, line);) {
        nlohmann::json answer = Execute(line);
        // Blank and comment lines produce no output, so answers match commands, not input lines.
        if (answer.is_null()) continue;
        // One failure fixes the exit status at 1 but does not stop the run. An answer without
        // "ok", such as the one from "state", does not count as a failure.
        if (answer.contains("ok") && !answer["ok"].get<bool>()) status = 1;
        // std::endl flushes, so a program driving the editor through a pipe gets each answer
        // before sending the next command.
        out << answer.dump() << std::endl;
    }
    return status;
}

}  // namespace Brivane::Tessly::MapEditor
