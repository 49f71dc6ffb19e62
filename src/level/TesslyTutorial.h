// The level's guidance: the tutorial state the board reads, the looping hand pointer of the
// gameplay tutorial (it visits each tutorial tile in turn, fades out, and starts over until the
// first tile is moved), and the opening of a booster's tutorial popup when its moment comes.
// The pointer is the "HandTut" node below this behaviour's node, hidden until used: its origin
// is the spot pointed at. Its "Hand" child is the hand picture pinned there by the fingertip
// (the child's pivot), resting a little off the spot and pressing onto it while it dwells on
// a tile; its "Ring" child ripples out from the spot at each press.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "board/GameState.h"
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/task/TaskScheduler.h"
#include "profile/BoosterType.h"

namespace engine {
class Node;
}

namespace Brivane {
class UIPopUpManager;
class UILoadingSceneController;
}  // namespace Brivane

namespace Brivane::Tessly {

class ProfileManager;

class TesslyTutorial : public engine::Behaviour {
  public:
    static constexpr int TUT_UNDO_TILE_COUNT = 1;
    static constexpr int TUT_POP_TILE_COUNT = 3;
    static constexpr const char* POPUP_PREFAB = "Prefabs/UI_PopUp_TutorialBooster";

    // Pointer timings (seconds). The pointer travels for m_moveDuration and the next move
    // comes m_delayInterval after a move starts, so the hand dwells and taps in between.
    float m_delayInterval = 1.1f;
    float m_moveDuration = 0.5f;
    float m_fadeDuration = 0.25f;
    // One tap: press down, lift back, a short rest.
    static constexpr float TAP_PRESS = 0.12f;
    static constexpr float TAP_LIFT = 0.16f;
    static constexpr float TAP_REST = 0.04f;
    static constexpr float TAP_PRESS_SCALE = 0.88f;

    // `popups` opens the booster tutorials (none: they are skipped); `curtain` holds them back
    // while it is not open (none: they never wait).
    TesslyTutorial(ProfileManager& profile, UIPopUpManager* popups, UILoadingSceneController* curtain)
        : m_profile(profile), m_popups(popups), m_curtain(curtain) {}

    void Awake() override;
    void OnDisable() override;

    TutorialState CurrentTutorialState() const { return m_tutorialState; }
    void SetTutorialState(TutorialState state) { m_tutorialState = state; }

    // Starts the pointer over these tiles (nothing with none).
    void ShowTutorialGameplay(std::vector<engine::Node*> tiles);
    // Ends the gameplay tutorial when the pointer is showing; records it as finished.
    void DisableTutorialGameplay();
    bool IsHandShowing() const;
    bool IsTextShowing() const;
    engine::Node* Hand() const { return m_handTut; }

    // Opens the booster's popup over its button when the moment is right for it; its light
    // and text follow after `delay` seconds, its veil comes at once.
    void ShowPopUpTutorialBooster(engine::Node* boosterPref, BoosterType type, int tileSelectedCount,
                                  std::function<void()> onClickBooster, float delay);
    static bool IsMetRequirementTut(BoosterType type, int tileSelectedCount);

  private:
    engine::Task PointerLoop(std::vector<engine::Node*> tiles);
    // Taps as many times as fit in `window` seconds, starting after `delay`.
    void Tap(float delay, float window);
    void Ripple();
    void ResetHandPose();
    void StopPointer();

    ProfileManager& m_profile;
    UIPopUpManager* m_popups;
    UILoadingSceneController* m_curtain;
    TutorialState m_tutorialState = TutorialState::None;
    engine::Node* m_handTut = nullptr;
    engine::Node* m_handArt = nullptr;
    engine::Node* m_ring = nullptr;
    engine::Node* m_txtTutorial = nullptr;  // the line of text over the first board
    engine::Vec2 m_handRest{};              // the hand picture's lifted offset from the spot
    std::string m_sequenceId;
    engine::TaskId m_loopTask = 0;
    int m_sequenceCount = 0;
};

}  // namespace Brivane::Tessly
