// Driver commands: wait, touch, click, type, key, state, screenshot, quit.
#include "app/driver/ScriptDriver.h"

#include <cctype>
#include <cmath>
#include <iostream>
#include <sstream>

#include "engine/EngineCore.h"
#include "engine/input/Input.h"
#include "engine/input/KeyEvents.h"
#include "engine/resource/Localization.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneManager.h"

namespace Brivane::Tessly {
namespace {
nlohmann::json Error(const std::string& message) { return {{"error", message}}; }
nlohmann::json Ok() { return {{"ok", true}}; }
// Virtual times to the microsecond, so answers read 1.5 rather than 1.5000000000000009.
double Tidy(double t) { return std::round(t * 1e6) / 1e6; }

bool ToDouble(const std::string& s, double* out) {
    try {
        std::size_t n = 0;
        double v = std::stod(s, &n);
        if (n != s.size() || !std::isfinite(v)) return false;
        *out = v;
        return true;
    } catch (...) {
        return false;
    }
}

// A text that reads like a localisation key ("PLAY_NOW"): capitals, digits and underscores.
bool LooksLikeKey(const std::string& s) {
    if (s.size() < 3 || s.find('_') == std::string::npos || !std::isupper(static_cast<unsigned char>(s[0])))
        return false;
    for (char c : s)
        if (!(std::isupper(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) ||
              c == '_'))
            return false;
    return true;
}

// The shown texts of `node`'s tree that would draw a key in place of their words.
void FindRawKeys(const engine::Node& node, const engine::Localization& loc, nlohmann::json& out) {
    if (!node.ActiveSelf() || node.opacity <= 0.0f) return;
    if (const auto* t = node.GetText()) {
        std::string shown = t->text;
        if (!t->term.empty())
            if (auto words = loc.Get(t->term)) shown = *words;
        if (LooksLikeKey(shown)) out.push_back(node.Path() + ": " + shown);
    }
    for (std::size_t i = 0; i < node.ChildCount(); ++i) FindRawKeys(node.Child(i), loc, out);
}
}  // namespace

ScriptDriver::ScriptDriver(engine::Engine& engine) : m_engine(engine) {
    AddCommand("wait", [this](const Args& a) {
        double s = 0;
        if (a.size() != 1 || !ToDouble(a[0], &s) || s < 0 || s > 86400 * 7)
            return Error("wait needs a number of seconds (0 to 604800)");
        m_engine.Advance(s);
        return nlohmann::json{{"ok", true}, {"time", Tidy(m_engine.Clock().UnscaledTime())}};
    });
    AddCommand("touch", [this](const Args& a) {
        double x = 0, y = 0;
        if (a.size() != 2 || !ToDouble(a[0], &x) || !ToDouble(a[1], &y))
            return Error("touch needs X and Y in design-canvas units");
        engine::Vec2 p{float(x), float(y)};
        engine::Node* hit = m_engine.GetInput().HitTest(p);
        m_engine.GetInput().PointerDown(p);
        m_engine.GetInput().PointerUp(p);
        nlohmann::json r = Ok();
        r["hit"] = hit ? nlohmann::json(hit->Path()) : nlohmann::json(nullptr);
        return r;
    });
    AddCommand("click", [this](const Args& a) {
        if (a.size() != 1) return Error("click needs a node path");
        engine::Node* n = FindNode(a[0]);
        if (!n) return Error("no node at " + a[0]);
        return ClickNode(*n);
    });
    AddCommand("type", [this](const Args& a) {
        if (a.empty()) return Error("type needs the text to type");
        engine::Focusable* f = m_engine.GetInput().Focused();
        if (!f) return Error("no field has the keyboard focus");
        std::string text;
        for (std::size_t i = 0; i < a.size(); ++i) text += (i ? " " : "") + a[i];
        engine::TypeText(m_engine, text);
        return nlohmann::json{{"ok", true}, {"focus", f->FocusNode().Path()}};
    });
    AddCommand("key", [this](const Args& a) {
        if (a.size() != 1) return Error("key needs one key name, such as Return, Tab or ctrl+z");
        if (!engine::PressKey(m_engine, a[0])) return Error("no key named '" + a[0] + "'");
        engine::Focusable* f = m_engine.GetInput().Focused();
        return nlohmann::json{{"ok", true},
                              {"focus", f ? nlohmann::json(f->FocusNode().Path()) : nlohmann::json(nullptr)}};
    });
    AddCommand("state", [this](const Args&) { return State(); });
    AddCommand("screenshot", [this](const Args& a) {
        if (a.size() != 1) return Error("screenshot needs a file name");
        std::string err;
        if (!m_engine.Screenshot(a[0], &err)) return Error(err);
        nlohmann::json rawKeys = nlohmann::json::array();
        for (engine::Node* root : m_engine.Roots()) FindRawKeys(*root, m_engine.Loc(), rawKeys);
        return nlohmann::json{{"ok", true}, {"file", a[0]}, {"raw_text_keys", rawKeys}};
    });
    AddCommand("quit", [this](const Args&) {
        m_quit = true;
        return Ok();
    });
}

void ScriptDriver::AddCommand(const std::string& name, Command command) { m_commands[name] = std::move(command); }
void ScriptDriver::AddStatePart(StatePart part) { m_stateParts.push_back(std::move(part)); }

ScriptDriver::Args ScriptDriver::Split(const std::string& line) {
    Args words;
    std::string cur;
    bool quoted = false, any = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (!quoted && (c == ' ' || c == '\t' || c == '\r')) {
            if (any) words.push_back(cur);
            cur.clear();
            any = false;
        } else {
            cur += c;
            any = true;
        }
    }
    if (any) words.push_back(cur);
    return words;
}

nlohmann::json ScriptDriver::Execute(const std::string& line) {
    Args words = Split(line);
    if (words.empty() || words[0][0] == '#') return nullptr;
    auto it = m_commands.find(words[0]);
    if (it == m_commands.end()) return Error("unknown command '" + words[0] + "'");
    Args args(words.begin() + 1, words.end());
    return it->second(args);
}

int ScriptDriver::Run(std::istream& in, std::ostream& out) {
    std::string line;
    while (!m_quit && std::getline(in, line)) {
        nlohmann::json answer = Execute(line);
        if (answer.is_null()) continue;
        out << answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        out.flush();
    }
    return 0;
}

nlohmann::json ScriptDriver::State() const {
    nlohmann::json s;
    s["scene"] = m_engine.Scenes().ActiveName();
    s["time"] = Tidy(m_engine.Clock().UnscaledTime());
    s["game_time"] = Tidy(m_engine.Clock().Time());
    s["frame"] = m_engine.Clock().FrameCount();
    for (auto& part : m_stateParts) part(s);
    return s;
}

engine::Node* ScriptDriver::FindNode(const std::string& path) const {
    std::vector<engine::Node*> roots;
    if (engine::Node* scene = m_engine.Scenes().ActiveRoot()) roots.push_back(scene);
    roots.push_back(&m_engine.PersistentRoot());
    for (engine::Node* root : roots) {
        if (path == root->Name()) return root;
        std::string prefix = root->Name() + "/";
        if (path.rfind(prefix, 0) == 0)
            if (engine::Node* n = root->Find(path.substr(prefix.size()))) return n;
        if (engine::Node* n = root->Find(path)) return n;
    }
    return nullptr;
}

namespace {
// Shown, interactable receivers with that handler, in draw order (later is on top).
void CollectButtons(engine::Node& node, const std::string& handler, std::vector<engine::Node*>& out) {
    if (!node.ActiveSelf() || node.IsPendingDestroy()) return;
    if (engine::PointerReceiver* p = node.GetPointer(); p && p->interactable && p->handler == handler)
        out.push_back(&node);
    for (const auto& child : node.Children()) CollectButtons(*child, handler, out);
}
}  // namespace

std::vector<engine::Node*> ScriptDriver::ShownButtons(const std::string& handler) const {
    std::vector<engine::Node*> found;
    for (engine::Node* root : m_engine.Roots())
        if (root && root->ActiveInHierarchy()) CollectButtons(*root, handler, found);
    return found;
}

nlohmann::json ScriptDriver::ClickNode(engine::Node& node) {
    if (!node.ActiveInHierarchy()) return Error(node.Path() + " is not active");
    engine::Node* target = &node;
    while (target && !target->GetPointer()) target = target->Parent();
    if (!target) return Error(node.Path() + " does not take pointers");
    engine::Vec2 centre = node.LocalToWorld(node.LocalRect().Center());
    engine::Node* hit = m_engine.GetInput().HitTest(centre);
    if (hit != target)
        return Error(node.Path() + " is covered by " + (hit ? hit->Path() : std::string("a blocking image")));
    m_engine.GetInput().PointerDown(centre);
    m_engine.GetInput().PointerUp(centre);
    return nlohmann::json{{"ok", true}, {"clicked", target->Path()}};
}

}  // namespace Brivane::Tessly
