// The life refill dialog: lives, the countdown to the next one, a life for an advertisement
// and the coin refill.
#include "level/UIPopUpLifeRefill.h"

#include <cstdio>

#include "ads/AdsManager.h"
#include "analytics/TrackingManager.h"
#include "config/GameManager.h"
#include "engine/scene/Node.h"
#include "framework/SoundManager.h"
#include "framework/UIPopUpManager.h"
#include "profile/LifeManager.h"
#include "profile/ProfileManager.h"

namespace Brivane::Tessly {

namespace {
// Does nothing for a missing node, so results of FindPart can be passed unchecked. A node without
// a text gets one.
void SetLabel(engine::Node* node, const std::string& text) {
    if (!node) return;
    engine::Text& t = node->GetText() ? *node->GetText() : node->AddText();
    t.term.clear();
    t.text = text;
}
// Below this count the dialog counts down and may offer lives; from it upwards it shows the full
// state.
constexpr int kMaxLife = 5;
// The option buttons stack down from the top one, whichever of them show.
constexpr float kOptionTop = -70;
// With both options showing, the advertisement sits at -70 and the refill at -240; a single option
// takes -70, whichever it is.
constexpr float kOptionStep = 170;
}  // namespace

// Minutes are not split into hours: 65 gives "01:05", 3600 gives "60:00", and a negative number
// gives "00:00".
std::string UIPopUpLifeRefill::FormatTime(int seconds) {
    if (seconds < 0) seconds = 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d", seconds / 60, seconds % 60);
    return buf;
}

void UIPopUpLifeRefill::BindButtons() {
    BindButton("OnButtonRefill", [this] { OnButtonRefill(); });
    BindButton("OnButtonAdsLife", [this] { OnButtonAdsLife(); });
}

void UIPopUpLifeRefill::Setup(const std::string& location) {
    m_location = location;
    m_services.tracking.LogEventAccumulated("popup_life_refill_show", {"location", location});
    SetLabel(FindPart("TxtCost"), std::to_string(m_services.game.RemoteConfigData().CoinRefill));
    SetupLife();
}

// Reads the lives afresh and switches between the countdown and the full state. SetupOffers must
// come last, because it uses m_isCounting to place the wait line and size the panel.
void UIPopUpLifeRefill::SetupLife() {
    const int life = m_services.profile.Life();
    SetLabel(FindPart("TxtLife"), std::to_string(life));
    engine::Node* full = FindPart("Full");
    engine::Node* timer = FindPart("TimerGroup");
    if (life < kMaxLife) {
        if (full) full->SetActive(false);
        if (timer) timer->SetActive(true);
        m_secondsLeft = m_services.lives.SecondsRemaining();
        // Drops the fraction of a second left from the previous countdown, so the first tick comes
        // a whole second after the fresh reading.
        m_timer = 0;
        m_isCounting = true;
        SetLabel(FindPart("TxtTime"), FormatTime(m_secondsLeft));
    } else {
        if (full) full->SetActive(true);
        if (timer) timer->SetActive(false);
        m_isCounting = false;
    }
    SetupOffers();
}

// Reports what SetupOffers last put on screen by asking the buttons themselves, rather than
// working out the conditions again.
std::vector<std::string> UIPopUpLifeRefill::Offers() const {
    std::vector<std::string> offers;
    for (const char* name : {"BtnAdsLife", "BtnRefill"})
        if (const engine::Node* n = FindPart(name); n && n->ActiveSelf())
            offers.push_back(name == std::string("BtnAdsLife") ? "ad" : "refill");
    if (m_isCounting) offers.push_back("wait");
    return offers;
}

void UIPopUpLifeRefill::SetupOffers() {
    const RemoteConfigDataModel& config = m_services.game.RemoteConfigData();
    const int life = m_services.profile.Life();
    const bool ad = config.ShowLifeAds && life < kMaxLife;
    // A refill the player cannot pay for is no offer; below five lives, waiting always is.
    const bool refill = life < kMaxLife && m_services.profile.Coin() >= config.CoinRefill;
    float y = kOptionTop;
    for (auto [name, shown] : {std::pair{"BtnAdsLife", ad}, std::pair{"BtnRefill", refill}}) {
        engine::Node* button = FindPart(name);
        // A button the layout lacks, like a hidden one, takes no slot, so the next option moves
        // up.
        if (!button) continue;
        button->SetActive(shown);
        if (!shown) continue;
        button->position.y = y;
        y -= kOptionStep;
    }
    if (engine::Node* wait = FindPart("TxtWait")) {
        wait->SetActive(m_isCounting);
        if (engine::Text* t = wait->GetText()) {
            t->term = ad || refill ? "LIFE_WAIT" : "LIFE_WAIT_ONLY";
            t->text = ad || refill ? "Or wait: a life comes back every 30 minutes."
                                   : "A life comes back every 30 minutes.";
        }
        // After the loop y is one step below the last option, so adding the step returns to it.
        // With both options the last is at -240, the wait line at -390 and the panel's end at
        // -500; with one they are -70, -220 and -330. With none the line itself stands at -70 and
        // the panel ends at -180.
        wait->position.y = ad || refill ? y + kOptionStep - 150 : kOptionTop;
    }
    FitPanel(m_isCounting ? (ad || refill ? y + kOptionStep - 260 : kOptionTop - 110) : kOptionTop);
}

void UIPopUpLifeRefill::FitPanel(float bottom) {
    engine::Node* panel = FindPart("Panel");
    if (!panel) return;
    // The top edge is measured once, before the first resize; zero means not measured yet. With a
    // top of 400 and a bottom of -330 the panel becomes 730 high, centred at 35.
    if (m_panelTop == 0) m_panelTop = panel->position.y + panel->size.y / 2;
    panel->size.y = m_panelTop - bottom;
    panel->position.y = (m_panelTop + bottom) / 2;
}

void UIPopUpLifeRefill::Update(float deltaTime) {
    if (!m_isCounting) return;
    m_timer += deltaTime;
    // Catches up after a long frame: 2.5 seconds take two ticks and leave 0.5 for the next update.
    while (m_timer >= 1.0f && m_isCounting) {
        m_timer -= 1.0f;
        --m_secondsLeft;
        if (m_secondsLeft <= 0) {
            // At zero the lives and the remaining time are read again from the services, which
            // either starts the next countdown or shows the full state.
            SetupLife();
            return;
        }
        SetLabel(FindPart("TxtTime"), FormatTime(m_secondsLeft));
    }
}

// The price is read once, so the check, the event and the spending agree. The click is logged
// whether or not the coins suffice.
void UIPopUpLifeRefill::OnButtonRefill() {
    m_services.sound.PlayButtonSound();
    ProfileManager& profile = m_services.profile;
    const int cost = m_services.game.RemoteConfigData().CoinRefill;
    const bool enough = profile.Coin() >= cost;
    m_services.tracking.LogEventAccumulated("popup_life_refill_click",
                                            {"location", m_location, "available", enough ? "True" : "False"});
    if (enough) {
        profile.CurrencyCoinSpend(cost, "refill_life", profile.Level());
        m_services.lives.RefillLife();
        ClosePopUp(false, false);
        m_services.tracking.LogEventAccumulated("coin_refill_life");
        return;
    }
    // Too few coins: this dialog stays open, and the coin dialog opens if the config allows it.
    if (m_services.game.RemoteConfigData().ShowCoinAds)
        if (UIPopUpManager* popups = Manager()) popups->CreatePopupCoin("life_refill");
}

// The life is added only in the advertisement's callback, which then closes the dialog.
void UIPopUpLifeRefill::OnButtonAdsLife() {
    m_services.sound.PlayButtonSound();
    m_services.tracking.LogEventAccumulated("popup_life_refill_ads_click", {"location", m_location});
    m_services.ads.ShowRewardedAds("life", [this] {
        m_services.tracking.LogEventAccumulated("ads_rewarded_to_life", {"location", m_location});
        m_services.lives.IncreaseLife();
        ClosePopUp(false, false);
    });
}

void UIPopUpLifeRefill::TrackingClosePopup() {
    m_services.tracking.LogEventAccumulated("popup_life_refill_close", {"location", m_location});
}

}  // namespace Brivane::Tessly
