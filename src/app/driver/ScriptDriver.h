// The scripted driver: reads one command a line, runs the real game on the virtual
// clock, and answers one JSON line per command. Later features add their commands
// and their parts of `state` here.
#pragma once
#include <functional>
#include <iosfwd>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine {
class Engine;
class Node;
}  // namespace engine

namespace Brivane::Tessly {

class ScriptDriver {
  public:
    using Args = std::vector<std::string>;
    using Command = std::function<nlohmann::json(const Args& args)>;
    using StatePart = std::function<void(nlohmann::json& state)>;

    explicit ScriptDriver(engine::Engine& engine);

    void AddCommand(const std::string& name, Command command);
    void AddStatePart(StatePart part);

    // Runs commands until "quit" or the end of input. Returns the exit code.
    int Run(std::istream& in, std::ostream& out);
    // One command line → its answer (empty lines and # comments answer nothing: null).
    nlohmann::json Execute(const std::string& line);

    nlohmann::json State() const;
    bool Quit() const { return m_quit; }

    // Splits a command line into words; "double quotes" keep spaces.
    static Args Split(const std::string& line);
    // A node by path: tried under the active scene, then the persistent root; the
    // first step may name the root itself.
    engine::Node* FindNode(const std::string& path) const;
    // Press, release and click through the real hit test at the node's centre.
    nlohmann::json ClickNode(engine::Node& node);
    // Shown, interactable receivers calling `handler`, over every root in draw order
    // (later is on top).
    std::vector<engine::Node*> ShownButtons(const std::string& handler) const;

  private:
    engine::Engine& m_engine;
    std::map<std::string, Command> m_commands;
    std::vector<StatePart> m_stateParts;
    bool m_quit = false;
};

}  // namespace Brivane::Tessly
