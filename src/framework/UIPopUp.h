// The base of every popup controller: a popup template carries exactly one. Binds
// its buttons by handler name when it is created, redraws and reports itself each
// time it is shown, and closes through the popup manager that made it.
#pragma once
#include <functional>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"

namespace engine {
class Node;
}

namespace Brivane {

class UIPopUpManager;

class UIPopUp : public engine::Behaviour {
  public:
    void Awake() override;
    void OnEnable() override;

    virtual void UpdateView() {}
    virtual void ClosePopUp(bool hasSound, bool closeByButtonBack);
    virtual void TrackingShowPopup() {}
    virtual void TrackingClosePopup() {}
    // A popup that must not be covered: no advertisement the player did not ask for shows
    // while it does.
    virtual bool HoldsAds() const { return false; }

    void OnButtonClosePopUp() { ClosePopUp(true, false); }

    // The manager that created this popup (its button sound, its layer); nullptr for a
    // popup no manager made.
    UIPopUpManager* Manager() const;
    void SetManager(UIPopUpManager* manager) { m_manager = manager; }
    // Scale and place the popup rests at; the appearances start from and return to them.
    engine::Vec2 RestScale() const { return m_restScale; }
    void SetRestScale(engine::Vec2 scale) { m_restScale = scale; }

  protected:
    // Sets `fn` as the click of every button below this popup whose handler is
    // `handler`; returns how many it found. Popups override BindButtons to add theirs.
    int BindButton(std::string_view handler, std::function<void()> fn);
    virtual void BindButtons() {}
    // The first node below the popup with that name, or nullptr.
    engine::Node* FindPart(std::string_view name) const;

    engine::Node* m_btnClosePopUp = nullptr;

  private:
    UIPopUpManager* m_manager = nullptr;
    engine::Vec2 m_restScale{1, 1};
};

}  // namespace Brivane
