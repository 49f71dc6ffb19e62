// The golden quest panel under the home screen's information bar: the current step's
// bar and "value/target", its gift, the golden items won since the last visit flying
// into the bar, a completed step's gift granted and flying to its counter, and the time
// left of the quest period in days and hours.
#pragma once
#include <chrono>
#include <vector>

#include "config/GiftConfigDataModel.h"
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/task/Task.h"

namespace engine {
class Node;
class PreferenceStore;
}  // namespace engine

namespace Brivane {
class SoundManager;
}

namespace Brivane::Tessly {

class GameManager;
class LifeManager;
class ProfileManager;
class UIUserInformation;

class UIHomeGoldenTileQuest : public engine::Behaviour {
  public:
    static constexpr const char* GOLD_TEMPLATE = "Home/FlyGold";

    // The quest's steps and period are the golden quest configuration the game manager loaded.
    UIHomeGoldenTileQuest(engine::PreferenceStore& prefs, ProfileManager& profile, LifeManager& lives,
                          GameManager& game, SoundManager& sound)
        : m_prefs(prefs), m_profile(profile), m_lives(lives), m_game(game), m_sound(sound) {}

    void Awake() override;
    void Start() override;
    void Update(float dt) override;
    void OnDisable() override;

    // Reads the step, completes it when the collected value reached its target.
    void Setup();
    engine::Task IEAddGold();
    void SetGoldenGift(GiftTypeDataModel type, int value);
    // Grants a gift: coins, boosters (all five kinds), points or unlimited lives.
    void GetGoldenReward(GiftTypeDataModel type, int value);
    void ShowGoldenValue();
    void DisplayLeftTime();

    // What the driver and tests read.
    int StepIndex() const;
    int Target() const { return m_maxValueGolden; }
    int ShownValue() const { return m_shownValue; }
    bool CanGetChest() const { return m_canGetChest; }
    bool IsAnimating() const { return m_isAnimating; }
    float BarValue() const;
    long long SecondsLeft() const;
    std::string ValueText() const;
    std::string TimeText() const;

  private:
    // Pays the completed step's gift and shows the next step's target and gift.
    void PayCompletedStep();
    // The panel and the golden button of the bar show together, while golden mode is on.
    void ShowPanel(bool shown);
    // Reads the stored start of the quest period, moves it on when the period ran out,
    // and stores it back.
    void UpdateQuestPeriod();
    std::chrono::local_seconds LocalNow() const;
    void SetBar(float value);
    void SetValueText(int shown);
    engine::Node* SpawnItem(const char* templateName, engine::Node& parent, engine::Vec2 at);
    engine::Task MoveBar(float to, float duration);

    engine::PreferenceStore& m_prefs;
    ProfileManager& m_profile;
    LifeManager& m_lives;
    GameManager& m_game;
    SoundManager& m_sound;

    engine::Node* m_txtCurrentPercent = nullptr;
    engine::Node* m_goldenSlider = nullptr;
    engine::Node* m_imgRewardType = nullptr;
    engine::Node* m_goldParent = nullptr;
    engine::Node* m_txtRewardCount = nullptr;
    engine::Node* m_imgReward = nullptr;
    engine::Node* m_txtTime = nullptr;
    engine::Node* m_fxFillGoldBar = nullptr;
    engine::Node* m_btnGolden = nullptr;
    std::vector<engine::Node*> m_positionsReward;
    std::vector<engine::Node*> m_spawned;
    UIUserInformation* m_userInfo = nullptr;

    int m_currentGold = 0;
    int m_maxValueGolden = 0;
    int m_valuePointTarget = 0;
    GiftTypeDataModel m_giftType = GiftTypeDataModel::None;
    GiftTypeDataModel m_completedGiftType = GiftTypeDataModel::None;
    int m_completedGiftValue = 0;
    int m_shownValue = 0;
    int m_landed = 0;   // golden items arrived at the bar in this animation
    int m_arrived = 0;  // gift items arrived at their counter
    bool m_canGetChest = false;
    bool m_isAnimating = false;
    bool m_timerRunning = false;
    float m_timeCount = 0;
    std::chrono::local_seconds m_questStart{};
};

}  // namespace Brivane::Tessly
