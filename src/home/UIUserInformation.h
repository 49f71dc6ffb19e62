// The information bar over the home screen: coins, points and lives with the life
// timer and the unlimited badge; its buttons open the matching dialogs; when it starts
// it flies in the coins, lives and points earned since it was last shown.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/task/Task.h"
#include "framework/EventHandler.h"
#include "home/HomeServices.h"

namespace engine {
class Node;
}
namespace Brivane {
class UIPopUpManager;
}

namespace Brivane::Tessly {

class UITopItem;

class UIUserInformation : public engine::Behaviour {
  public:
    static constexpr int COIN_FLY_COUNT = 10;

    UIUserInformation(const HomeServices& services, UIPopUpManager& popups)
        : m_s(services), m_popups(popups) {}

    // Templates of the flying items (pool names).
    std::string m_prefabsCoin = "Home/FlyCoin";
    std::string m_prefabsLife = "Home/FlyLife";
    std::string m_prefabsHammer = "Home/FlyHammer";
    std::string m_easeCoinMove = "InQuad";
    float m_coinBurstDuration = 0.25f;
    float m_coinMoveEndDuration = 0.55f;

    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void Update(float dt) override;

    void OnButtonCoin();
    void OnButtonLife();
    void OnButtonPoint();
    void OnButtonSetting();
    void OnButtonGolden();

    void SetupCoin();
    void SetupPoint();
    void SetupLife();

    // What the bar shows (the driver and tests).
    int CoinShown() const { return m_coinShown; }
    int LifeShown() const { return m_lifeShown; }
    int PointShown() const { return m_pointShown; }
    std::string LifeTimerText() const;
    bool IsUnlimitedShown() const;
    bool IsFlying() const { return m_isFlying; }
    // Where the next reward is won (a world point): its coins, hammers or lives fly from there
    // to their counters, which count up as they land. Without one, coins and hammers won on
    // this screen fly from its centre.
    void SetRewardOrigin(engine::Vec2 world) { m_origin = world; }

  private:
    engine::Task AnimTakeReward();
    engine::Task FlyCoins(int earned);
    engine::Task FlyLives(int earned);
    engine::Task FlyPoints(int earned);
    engine::Task FlyGain();
    void StartGain();
    void ShowCoin(int value);
    void ShowLife(int value);
    void ShowPoint(int value);
    void SetTimerText(const std::string& text);
    void OnCoinChanged(const EventParam&);
    void OnPointChange(const EventParam&);
    void OnLifeChange(const EventParam&);
    engine::Node* SpawnFlying(const std::string& name);
    void ReturnFlying();
    static std::string FormatTime(int seconds);
    bool CoinAdsOffered() const;

    HomeServices m_s;
    UIPopUpManager& m_popups;

    engine::Node* m_txtCoin = nullptr;
    engine::Node* m_txtPoint = nullptr;
    engine::Node* m_txtLife = nullptr;
    engine::Node* m_txtLifeCountDown = nullptr;
    engine::Node* m_objLifeUnlimited = nullptr;
    engine::Node* m_boardBlockScene = nullptr;
    engine::Node* m_rewardPosition = nullptr;
    engine::Node* m_imgCoinPos = nullptr;
    engine::Node* m_imgHammerPos = nullptr;
    engine::Node* m_btnDaily = nullptr;   // where a daily level's rewards fly in from
    engine::Node* m_coinOffer = nullptr;  // the "+N" of the coins-for-an-advert dialog, once opened
    UITopItem* m_topItemCoin = nullptr;
    UITopItem* m_topItemLife = nullptr;
    UITopItem* m_topItemPoin = nullptr;
    std::vector<engine::Node*> m_flying;

    bool m_isCountingDonwLife = false;
    float m_secondRemaining = 0;
    float m_timeCount = 0;
    float m_timeStep = 1.0f;
    int m_startValueCoin = 0;
    int m_coinShown = 0;
    int m_lifeShown = 0;
    int m_pointShown = 0;
    bool m_isFlying = false;
    int m_livesWon = 0;  // lives won on this screen, to fly in with the next gain
    std::optional<engine::Vec2> m_origin;
    engine::Vec2 m_flyBase{};  // where the flying items start, in the reward layer
    bool m_listening = false;
};

}  // namespace Brivane::Tessly
