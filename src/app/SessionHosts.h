// The app's answers to what the managers of the lower floors ask of the floors above
// them: the game manager's host (lives, level, refill dialog, ad consent) and the popup
// layer of the screen on show.
#pragma once
#include <string>

#include "config/IGameManagerHost.h"
#include "profile/IScreenPopups.h"

namespace engine {
class Engine;
}

namespace Brivane::Tessly {

class Session;

class GameManagerHost : public IGameManagerHost {
  public:
    explicit GameManagerHost(Session& session) : m_session(session) {}

    int GetLife() override;
    void DecreaseLife() override;
    bool IsUnlimitedLife() override;
    int CurrentLevel() override;
    int CurrentChestContentIndex() override;
    void SetIsEnableGoldenMode(bool on) override;
    void OpenLifeRefill(const std::string& location) override;
    void ForceDefaultData() override;
    void InitConsent(bool skip) override;
    void SetupConfig(const RemoteConfigDataModel& record) override;

  private:
    Session& m_session;
};

// The popup layer of the shown screen, found in the scene (each screen attaches its own).
UIPopUpManager* CurrentPopups(engine::Engine& engine);

class ScreenPopups : public IScreenPopups {
  public:
    explicit ScreenPopups(engine::Engine& engine) : m_engine(engine) {}
    UIPopUpManager* Current() override;

  private:
    engine::Engine& m_engine;
};

}  // namespace Brivane::Tessly
