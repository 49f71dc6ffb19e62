// Shows the lives and the time to the next one, and what the player can do now: watch an
// advertisement for one life (when the settings allow it), wait, or refill all lives for
// coins when they have enough.
#pragma once
#include <string>
#include <vector>

#include "framework/UIPopUp.h"
#include "level/LevelServices.h"

namespace Brivane::Tessly {

class UIPopUpLifeRefill : public UIPopUp {
  public:
    static constexpr const char* PREFAB = "Prefabs/UI_PopUp_LifeRefill";

    explicit UIPopUpLifeRefill(const LevelServices& services) : m_services(services) {}

    void Setup(const std::string& location);
    void OnButtonRefill();
    void OnButtonAdsLife();
    void Update(float deltaTime) override;
    void TrackingClosePopup() override;

    // "mm:ss" of a number of seconds.
    static std::string FormatTime(int seconds);

    // What the dialog offers now, in its order on screen: "ad", "refill", "wait".
    std::vector<std::string> Offers() const;
    int SecondsLeft() const { return m_isCounting ? m_secondsLeft : 0; }

  protected:
    void BindButtons() override;

  private:
    LevelServices m_services;
    void SetupLife();
    void SetupOffers();
    // The panel ends below its lowest shown part; its top stays where the layout put it.
    void FitPanel(float bottom);

    std::string m_location;
    float m_timer = 0;
    int m_secondsLeft = 0;
    bool m_isCounting = false;
    float m_panelTop = 0;
};

}  // namespace Brivane::Tessly
