// The booster tutorial popup: a pale veil over the screen with a hole of light on the booster's
// button, an explanation panel above it and a working copy of the button in the light. A press
// on the copy does what the real button does and closes the popup. The veil comes at once
// (nothing under it can be pressed meanwhile); the light, the panel and a tapping hand on the
// button follow after the caller's delay, once the curtain is open.
// Parts by name: Instruction (with TxtDescription), Focus (with Hand), and the copy's parent
// FocusLayer.
#pragma once
#include <functional>

#include "engine/core/Math.h"
#include "framework/UIPopUp.h"
#include "profile/BoosterType.h"

namespace Brivane {
class UILoadingSceneController;
}

namespace Brivane::Tessly {

class UIPopUpTutorialBooster : public Brivane::UIPopUp {
  public:
    static constexpr float TIME_SHOW_DELAY = 0.5f;

    // `curtain` (may be none) holds the light back while it is not open.
    explicit UIPopUpTutorialBooster(UILoadingSceneController* curtain) : m_curtain(curtain) {}

    void Awake() override;
    void OnDisable() override;

    void Setup(engine::Node* boosterPref, BoosterType boosterType, std::function<void()> onClickBooster,
               float delay = TIME_SHOW_DELAY);
    bool HoldsAds() const override { return true; }
    // The light, the panel and the copy show.
    bool IsPointing() const { return m_copy != nullptr; }
    // The copy's press: the booster button's own press, the caller's action, then closing.
    void OnUseBooster();

    // Where the instruction panel sits above the button.
    engine::Vec2 m_intructionOffset{0, 520};
    engine::Node* Copy() const { return m_copy; }

  private:
    engine::Task Show(engine::Node* boosterPref, BoosterType boosterType, float delay);
    void TapHand();

    UILoadingSceneController* m_curtain;
    engine::Node* m_objInstruction = nullptr;
    engine::Node* m_txtDescription = nullptr;
    engine::Node* m_objFocus = nullptr;
    engine::Node* m_hand = nullptr;
    engine::Vec2 m_handRest{};
    engine::Node* m_copy = nullptr;
    engine::Node* m_boosterPref = nullptr;
    std::function<void()> m_onClickBooster;
};

}  // namespace Brivane::Tessly
