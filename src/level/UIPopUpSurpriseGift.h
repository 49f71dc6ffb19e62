// Offered when certain levels start: a pack of one booster kind for a rewarded
// advertisement; the gift flies to its booster button on the level screen.
#pragma once
#include <array>
#include <string>

#include "config/GiftConfigDataModel.h"
#include "engine/task/Task.h"
#include "framework/UIPopUp.h"
#include "profile/BoosterType.h"

namespace engine {
class Node;
}

namespace Brivane {
class AdsManager;
class EventDispatcher;
class SoundManager;
}  // namespace Brivane

namespace Brivane::Tessly {

class ProfileManager;

class MainGameController;

class UIPopUpSurpriseGift : public UIPopUp {
  public:
    static constexpr const char* PREFAB = "Prefabs/UI_PopUp_SurpriseGift";

    UIPopUpSurpriseGift(ProfileManager& profile, SoundManager& sound, AdsManager& ads, EventDispatcher& bus)
        : m_profile(profile), m_sound(sound), m_ads(ads), m_bus(bus) {}

    // `transBoosterPref` is the level screen's button the gift flies to (may be null).
    void Setup(const GiftConfigDataModel& giftCofig, engine::Node* transBoosterPref,
               MainGameController* mainGameController);
    void OnClickReward();
    void ClosePopUp(bool hasSound, bool closeByButtonBack) override;
    void OnDisable() override;

    // Localised term and picture index of a gift type.
    static std::string ContentTerm(GiftTypeDataModel type);
    static int IconIndex(GiftTypeDataModel type);

    float m_fadeDuration = 0.3f;
    float m_scaleUpSize = 1.4f;
    float m_scaleUpDuration = 0.25f;
    float m_scaleDownSize = 0.6f;
    float m_scaleDownDuration = 0.2f;
    float m_moveDuration = 0.5f;
    std::string m_easeScaleUp = "OutBack";
    std::string m_easeScaleDown = "InQuad";
    std::string m_easeMove = "InOutQuad";
    std::array<std::string, 5> m_sprBoosters{"Textures/UI/booster_undo", "Textures/UI/booster_pop",
                                             "Textures/UI/booster_shuffle", "Textures/UI/booster_extraslot",
                                             "Textures/UI/booster_autoselect"};

  protected:
    void BindButtons() override;

  private:
    void GrantGift();
    engine::Task FlyGift();

    ProfileManager& m_profile;
    SoundManager& m_sound;
    AdsManager& m_ads;
    EventDispatcher& m_bus;
    GiftConfigDataModel m_gift;
    engine::Node* m_transBooster = nullptr;
    MainGameController* m_mainGameController = nullptr;
    BoosterType m_boosterType = BoosterType::Undo;
    bool m_isFlying = false;
};

}  // namespace Brivane::Tessly
