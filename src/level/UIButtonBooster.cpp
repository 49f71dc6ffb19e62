// Booster button display and press.
#include "level/UIButtonBooster.h"

#include "ads/AdsManager.h"
#include "config/BVGameConfig.h"
#include "config/GameManager.h"
#include "engine/EngineCore.h"
#include "engine/scene/Node.h"
#include "engine/scene/NodeTweens.h"
#include "engine/task/Task.h"
#include "framework/SoundManager.h"
#include "level/MainGameController.h"
#include "profile/ProfileManager.h"

namespace Brivane::Tessly {

// Shows one booster's state on its button and turns a press into an advertisement, a booster use
// or nothing. Awake finds the child nodes, and enabling the button picks the background for the
// player's level. DisplayBooster then works out a single mark from the profile and settings and
// draws it, while Press decides afresh from the same sources and hands a use to the controller.
// The current mark, the chosen background and the spent flag are shared between these steps. Press
// does not redraw after an ordinary use.
void UIButtonBooster::Awake() {
    FindParts();
}

void UIButtonBooster::FindParts() {
    engine::Node& n = GetNode();
    m_imgButton = &n;
    m_imgIcon = n.Find("Icon");
    // The order matters: DisplayBooster compares each index with the numeric value of the
    // BoosterMark to choose which node to show.
    m_objBoosters = {n.Find("MarkStock"), n.Find("MarkPrice"), n.Find("MarkAds"), n.Find("MarkLock")};
    m_txtBoosterCount = n.Find("MarkStock/Count");
    m_txtBoosterPrice = n.Find("MarkPrice/Price");
    if (m_imgIcon && m_imgIcon->GetImage()) {
        std::string name = GetBoosterInfo(m_boosterType).Name;
        // The cast is needed because std::tolower is undefined for negative char values.
        for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
        m_imgIcon->GetImage()->texture = "Textures/UI/booster_" + name;
    }
}

void UIButtonBooster::OnEnable() {
    ApplyDifficultyBackground();
}

const std::string& UIButtonBooster::DifficultySprite(int difficulty) const {
    // A difficulty outside 0 to 2 falls back to the first sprite instead of reading past the
    // array.
    return m_spriteDifficults[(difficulty >= 0 && difficulty < 3) ? difficulty : 0];
}

void UIButtonBooster::ApplyDifficultyBackground() {
    const int level = m_services.profile.Level();
    // The first entry for the level wins. A level that is not listed keeps the sprite already
    // held.
    for (const auto& entry : m_services.game.LevelDifficultConfig.ListLevels)
        if (entry.Level == level) {
            m_spriteCurrent = DifficultySprite(static_cast<int>(entry.Difficulty));
            break;
        }
    // The mark starts as Lock, so before the first DisplayBooster the background is only
    // remembered, and DisplayBooster applies it once the button is unlocked.
    if (m_imgButton && m_imgButton->GetImage() && m_mark != BoosterMark::Lock)
        m_imgButton->GetImage()->texture = m_spriteCurrent;
}

int UIButtonBooster::BoosterPrice(BoosterType type) const {
    // The qualifier reaches the free function; the bare name would find this member instead.
    return Tessly::BoosterPrice(m_services.game.RemoteConfigData(), type);
}

void UIButtonBooster::DisplayBooster() {
    ProfileManager& profile = m_services.profile;
    const RemoteConfigDataModel& config = m_services.game.RemoteConfigData();
    const bool claimed = IsClaimedFreeBooster(m_services.prefs, m_boosterType);
    const int level = profile.Level();
    const int unlock = LevelUnlockBooster(config, m_boosterType);
    const int stock = BoosterStock(profile, m_boosterType);
    const int price = Tessly::BoosterPrice(config, m_boosterType);
    m_mark = ComputeBoosterMark(claimed, level, unlock, stock, profile.Coin(), price,
                                IsForceRewardBooster(m_services.game, m_services.config));
    // Exactly one index can match the mark, so showing one badge hides the others. A spent button
    // shows none.
    for (std::size_t i = 0; i < m_objBoosters.size(); ++i)
        if (m_objBoosters[i])
            m_objBoosters[i]->SetActive(!m_spent && static_cast<int>(i) == static_cast<int>(m_mark));
    // A spent button keeps its faded look: the texture, icon and texts below are not touched
    // again.
    if (m_spent) return;
    const bool locked = m_mark == BoosterMark::Lock;
    if (m_imgButton && m_imgButton->GetImage())
        m_imgButton->GetImage()->texture = locked ? m_spriteLocked : m_spriteCurrent;
    if (m_imgIcon) m_imgIcon->opacity = locked ? 0.45f : 1.0f;
    // A grant not claimed yet shows the lock over the last texts; below the unlock level the
    // stock text is cleared.
    if (claimed && level < unlock) {
        if (m_txtBoosterCount && m_txtBoosterCount->GetText()) m_txtBoosterCount->GetText()->text.clear();
        return;
    }
    if (locked) return;
    // Both texts are written whichever of the two marks is showing, so the hidden one is current
    // too.
    if (m_txtBoosterCount && m_txtBoosterCount->GetText())
        m_txtBoosterCount->GetText()->text = std::to_string(stock);
    if (m_txtBoosterPrice && m_txtBoosterPrice->GetText())
        m_txtBoosterPrice->GetText()->text = std::to_string(price);
}

void UIButtonBooster::Press(MainGameController* controller) {
    m_services.sound.PlayButtonSound();
    ProfileManager& profile = m_services.profile;
    const RemoteConfigDataModel& config = m_services.game.RemoteConfigData();
    const BoosterType type = m_boosterType;
    // Worked out from the values at the moment of the press and not from the mark drawn earlier,
    // which may be out of date.
    const BoosterPress press = ComputeBoosterPress(
        profile.Level(), LevelUnlockBooster(config, type), BoosterStock(profile, type), profile.Coin(),
        Tessly::BoosterPrice(config, type), IsForceRewardBooster(m_services.game, m_services.config));
    switch (press) {
        case BoosterPress::Nothing:
            return;
        case BoosterPress::RewardedAd: {
            // The callback holds the node and the profile, not this button. It reads the stock
            // again when the reward arrives, so a change made meanwhile is kept, and it adds the
            // booster before looking for a button to redraw.
            engine::Node* node = &GetNode();
            m_services.ads.ViewRewardedVideo(
                [node, type, p = &profile] {
                    // The button may be gone by the time the advertisement closes.
                    SetBoosterStock(*p, type, BoosterStock(*p, type) + 1);
                    if (node->IsLive())
                        if (auto* b = node->GetBehaviour<UIButtonBooster>()) b->DisplayBooster();
                },
                nullptr, GetBoosterInfo(type).Placement, true);
            return;
        }
        case BoosterPress::Use:
            break;
    }
    // Only a use needs the controller; the advertisement branch above works without one.
    if (!controller) return;
    if (type != BoosterType::ExtraSlot) {
        controller->UseBooster(type);
        return;
    }
    // The extra slot is had once a level: its button dips, the slot follows and the button
    // comes back spent (faded, no marks, no longer pressable). A press while the board is busy
    // or the level is over does nothing, so the button is not lost.
    engine::Engine* e = GetEngine();
    // Without an engine there is no tween or wait to run, so the booster is used at once.
    if (!e) {
        controller->UseBooster(type);
        return;
    }
    if (!controller->IsPlayingGame()) return;
    // No second press while it dips.
    engine::PointerReceiver* pointer = GetNode().GetPointer();
    if (pointer) pointer->interactable = false;
    engine::Tweens::Scale(*e, GetNode(), 0.6f, TIME_EXTRA_SLOT_HIDE).SetEase("OutQuad");
    // The lambda captures nothing and takes its pointers as parameters. Parameters are copied into
    // the coroutine's frame, whereas captures would live in the temporary lambda, which is gone
    // before the wait ends.
    StartCoroutine(
        [](UIButtonBooster* self, MainGameController* c, engine::PointerReceiver* p) -> engine::Task {
            co_await engine::Wait(TIME_EXTRA_SLOT_HIDE);
            // The level may have ended or the board become busy during the 0.2 s dip, so the
            // result decides: success spends the button, refusal makes it pressable again.
            if (c->UseBooster(BoosterType::ExtraSlot)) {
                self->ShowSpent();
            } else if (p) {
                p->interactable = true;
            }
            // The button returns to full size in both cases, about 0.4 s after the press.
            if (engine::Engine* en = self->GetEngine())
                engine::Tweens::Scale(*en, self->GetNode(), 1.0f, TIME_EXTRA_SLOT_HIDE).SetEase("OutBack");
        }(this, controller, pointer));
}

void UIButtonBooster::ShowSpent() {
    // Nothing in this class clears the flag, so the button stays spent for its lifetime, and later
    // calls to DisplayBooster keep the marks hidden.
    m_spent = true;
    for (engine::Node* mark : m_objBoosters)
        if (mark) mark->SetActive(false);
    GetNode().opacity = SPENT_OPACITY;
    if (engine::PointerReceiver* p = GetNode().GetPointer()) p->interactable = false;
}

}  // namespace Brivane::Tessly
