// The screen a filled chest opens on: the chest flies to the middle and opens, its rewards
// (granted with the win that filled it) fly to their slots; Claim closes it, and for the reward
// chest Claim x2 has the coins and the booster granted once more after a rewarded advertisement.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/task/Task.h"
#include "framework/UIPopUp.h"
#include "level/LevelOutcome.h"
#include "profile/BoosterType.h"

namespace engine {
class Node;
class SkeletonAnimation;
}  // namespace engine

namespace Brivane {
class AdsManager;
class SoundManager;
}  // namespace Brivane

namespace Brivane::Tessly {

class UICollectibleItem;

class UIChestClaimScreen : public UIPopUp {
  public:
    static constexpr const char* PREFAB = "Prefabs/UI_ChestClaimScreen";
    static constexpr const char* SKIN_CHEST = "hom_qua";
    static constexpr const char* SKIN_CHEST_CONTENT = "heo";
    // The opening's beats: the chest flies in, its lid opens, the rewards spread, then the
    // buttons (the claim answers about 1.3 s after the screen appears).
    static constexpr float TIME_CHEST_IN = 0.35f;
    static constexpr float TIME_LID = 0.5f;
    static constexpr float TIME_ITEMS = 0.3f;
    static constexpr float TIME_BUTTON_STEP = 0.15f;
    static constexpr const char* OPEN = "open";
    static constexpr const char* OPEN_IDLE = "idle_open";

    UIChestClaimScreen(SoundManager& sound, AdsManager& ads) : m_sound(sound), m_ads(ads) {}

    // The reward chest coming from `chestPos`; `onTwice` grants it once more (Claim x2).
    void ShowChest(const ChestReward& chest, std::function<void()> onClaim, std::function<void()> onTwice,
                   engine::Vec2 chestPos);
    // The collection chest.
    void ShowCollection(const CollectionReward& collection, std::function<void()> onClaim,
                        engine::Vec2 chestPos);

    void OnButtonClaim();
    void OnButtonClaimX2();

    // What the last opening gave.
    int CoinBonus() const { return m_coinBonus; }
    BoosterType BoosterBonusType() const { return m_boosterBonusType; }
    int BoosterBonusCount() const { return m_boosterBonusCount; }
    int ThemeWon() const { return m_themeWin; }
    int ItemCount() const { return static_cast<int>(m_items.size()); }
    bool IsChestContent() const { return m_isChestContent; }

  protected:
    void BindButtons() override;

    bool IsSkipped() const { return m_skip; }

  private:
    SoundManager& m_sound;
    AdsManager& m_ads;
    bool m_skip = false;
    double m_beatEnd = 0;
    void FindParts();
    void ClearItems();
    void Open(std::function<void()> onClaim, engine::Vec2 chestPos, bool isChestContent);
    void CreateChestRewards(const ChestReward& chest);
    void CreateChestContentRewards(const CollectionReward& collection);
    UICollectibleItem* AddItem(const std::string& templateName);
    engine::Task OpeningAnimation();
    // Waits `seconds`, or less once the player has tapped to skip.
    engine::Task Beat(double seconds);

    std::function<void()> m_onClaim;
    std::function<void()> m_onTwice;
    engine::Node* m_chest = nullptr;
    engine::SkeletonAnimation* m_chestAnim = nullptr;
    engine::Node* m_groupReward = nullptr;
    engine::Node* m_btnClaim = nullptr;
    engine::Node* m_btnClaimX2 = nullptr;
    std::vector<engine::Node*> m_transItem;  // slots
    std::vector<engine::Node*> m_items;
    int m_slot = 0;
    int m_themeWin = -1;
    bool m_isChestContent = false;
    int m_coinBonus = 0;
    BoosterType m_boosterBonusType = BoosterType::Undo;
    int m_boosterBonusCount = 0;
};

}  // namespace Brivane::Tessly
