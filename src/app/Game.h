// The whole game as one object: the engine, the shared services, the scenes and the
// managers wired together; run in the window or by the scripted driver.
#pragma once
#include <iosfwd>
#include <memory>
#include <string>

#include "app/CommandLine.h"

namespace engine {
class Engine;
}

namespace Brivane::Tessly {

class ScriptDriver;
class Session;
class CloudSave;

class Game {
  public:
    explicit Game(CommandLine commandLine);
    ~Game();

    bool Init(std::string* error);
    // Window, or the driver when a script was given.
    int Run();

    engine::Engine& GetEngine() { return *m_engine; }
    ScriptDriver& Driver() { return *m_driver; }
    Session& GetSession() { return *m_session; }

  private:
    void RegisterScenes();
    void RegisterDriver();
    CommandLine m_cmd;
    std::string m_scriptText;  // the script file's text, read first
    std::unique_ptr<engine::Engine> m_engine;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<CloudSave> m_cloud;
    std::unique_ptr<ScriptDriver> m_driver;
};

}  // namespace Brivane::Tessly
