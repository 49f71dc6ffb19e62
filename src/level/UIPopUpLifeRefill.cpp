// The life refill dialog: lives, the countdown to the next one and the coin refill.
#include "level/UIPopUpLifeRefill.h"

#include <cstdio>

#include "analytics/TrackingManager.h"
#include "config/GameManager.h"
#include "engine/scene/Node.h"
#include "framework/SoundManager.h"
#include "framework/UIPopUpManager.h"
#include "profile/LifeManager.h"
#include "profile/ProfileManager.h"

namespace Brivane::Tessly {

namespace {
void SetLabel(engine::Node* node, const std::string& text) {
    if (!node) return;
    engine::Text& t = node->GetText() ? *node->GetText() : node->AddText();
    t.term.clear();
    t.text = text;
}
constexpr int kMaxLife = 5;
}  // namespace

std::string UIPopUpLifeRefill::FormatTime(int seconds) {
    if (seconds < 0) seconds = 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d", seconds / 60, seconds % 60);
    return buf;
}

void UIPopUpLifeRefill::BindButtons() {
    BindButton("OnButtonRefill", [this] { OnButtonRefill(); });
}

void UIPopUpLifeRefill::Setup(const std::string& location) {
    m_location = location;
    TrackingManager::Instance().LogEventAccumulated("popup_life_refill_show", {"location", location});
    SetLabel(FindPart("TxtCost"), std::to_string(GameManager::Instance().RemoteConfigData().CoinRefill));
    SetupLife();
}

void UIPopUpLifeRefill::SetupLife() {
    const int life = ProfileManager::Instance().Life();
    SetLabel(FindPart("TxtLife"), std::to_string(life));
    engine::Node* full = FindPart("Full");
    engine::Node* timer = FindPart("TimerGroup");
    if (life < kMaxLife) {
        if (full) full->SetActive(false);
        if (timer) timer->SetActive(true);
        m_secondsLeft = LifeManager::Instance().SecondsRemaining();
        m_timer = 0;
        m_isCounting = true;
        SetLabel(FindPart("TxtTime"), FormatTime(m_secondsLeft));
    } else {
        if (full) full->SetActive(true);
        if (timer) timer->SetActive(false);
        m_isCounting = false;
    }
}

void UIPopUpLifeRefill::Update(float deltaTime) {
    if (!m_isCounting) return;
    m_timer += deltaTime;
    while (m_timer >= 1.0f && m_isCounting) {
        m_timer -= 1.0f;
        --m_secondsLeft;
        if (m_secondsLeft <= 0) {
            SetupLife();
            return;
        }
        SetLabel(FindPart("TxtTime"), FormatTime(m_secondsLeft));
    }
}

void UIPopUpLifeRefill::OnButtonRefill() {
    SoundManager::Instance().PlayButtonSound();
    ProfileManager& profile = ProfileManager::Instance();
    const int cost = GameManager::Instance().RemoteConfigData().CoinRefill;
    const bool enough = profile.Coin() >= cost;
    TrackingManager::Instance().LogEventAccumulated(
        "popup_life_refill_click", {"location", m_location, "available", enough ? "True" : "False"});
    if (enough) {
        profile.CurrencyCoinSpend(cost, "refill_life", profile.Level());
        LifeManager::Instance().RefillLife();
        ClosePopUp(false, false);
        TrackingManager::Instance().LogEventAccumulated("coin_refill_life");
        return;
    }
    if (GameManager::Instance().RemoteConfigData().ShowCoinAds)
        if (UIPopUpManager* popups = Manager()) popups->CreatePopupCoin("life_refill");
}

void UIPopUpLifeRefill::TrackingClosePopup() {
    TrackingManager::Instance().LogEventAccumulated("popup_life_refill_close", {"location", m_location});
}

}  // namespace Brivane::Tessly
