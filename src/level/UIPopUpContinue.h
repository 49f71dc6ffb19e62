// The board shown after a loss: play on for a rewarded advertisement, or give up and then
// restart (a life) or go home. It can open any number of times in one attempt.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "level/LevelServices.h"

namespace engine {
class Engine;
class Node;
}  // namespace engine

namespace Brivane {
class UIPopUpManager;
}

namespace Brivane::Tessly {

class UIMainGameController;

class UIPopUpContinue : public engine::Behaviour {
  public:
    static constexpr const char* PREFAB = "Prefabs/MainGame_BoardContinue";
    static constexpr float TIME_BACKDROP = 0.8f;
    static constexpr float BACKDROP_OPACITY = 0.75f;

    // `popups` is the screen's popup layer (the life refill opens there; may be none).
    UIPopUpContinue(const LevelServices& services, UIPopUpManager* popups)
        : m_services(services), m_popups(popups) {}

    // The continue board under `parent`: the one already there or a new one from PREFAB.
    static UIPopUpContinue* Create(const LevelServices& services, UIPopUpManager* popups,
                                   engine::Node& parent);

    void Awake() override;
    // While a dialog of the popup layer shows (the life refill opened from Restart), the
    // boards step aside so one dialog shows at a time; they come back when it closes.
    void Update(float deltaTime) override;

    // After a loss: the backdrop darkens, then the continue board appears. `uiController`
    // (may be null in tests) resumes the level when the player plays on.
    void Setup(UIMainGameController* uiController);

    void OnButtonPlayOn();
    void OnButtonGiveUp();
    void OnButtonCloseLoseBoard();
    void OnButtonRestart();
    void OnButtonHome();

    // Handlers of the buttons shown right now, top to bottom (for the driver).
    std::vector<std::string> ShownButtons() const;
    // Runs instead of the in-game screen's ContinueGame() when no screen was given.
    std::function<void()> OnContinue;

  private:
    void FindParts();

    LevelServices m_services;
    UIPopUpManager* m_popups;
    UIMainGameController* m_uiController = nullptr;
    engine::Node* m_imgBlack = nullptr;
    engine::Node* m_boardContinue = nullptr;
    engine::Node* m_boardLose = nullptr;
};

}  // namespace Brivane::Tessly
