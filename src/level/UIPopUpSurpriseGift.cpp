// The surprise gift dialog: offer, rewarded advertisement, the gift's flight to its button.
#include "level/UIPopUpSurpriseGift.h"

#include "ads/AdsManager.h"
#include "engine/EngineCore.h"
#include "engine/scene/Node.h"
#include "engine/scene/NodeTweens.h"
#include "engine/task/Task.h"
#include "engine/tween/TweenManager.h"
#include "framework/EventDispatcher.h"
#include "framework/EventID.h"
#include "framework/SoundManager.h"
#include "profile/ProfileManager.h"

namespace Brivane::Tessly {

namespace {
// Offers one gift. Setup stores it and fills the labels and icon, a press asks for a rewarded
// advertisement, and its callback adds the boosters to the profile, then starts the flight
// coroutine. The flight lifts the icon out of the dialog, posts ON_DISPLAY_BOOSTER, puts the icon
// back and closes the popup. Press, callback and flight share m_isFlying, which blocks another
// grant while an icon is in the air. Setup has to run before a press, since the grant reads the
// stored gift.
void SetGiftLabel(engine::Node* node, const std::string& text, const std::string& term = {}) {
    if (!node) return;
    engine::Text& t = node->GetText() ? *node->GetText() : node->AddText();
    t.term = term;
    t.text = text;
}

// The booster a gift adds; false for gifts that are not boosters.
bool GiftBooster(GiftTypeDataModel type, BoosterType* out) {
    switch (type) {
        case GiftTypeDataModel::BoosterShuffle:
            *out = BoosterType::Shuffle;
            return true;
        case GiftTypeDataModel::BoosterUndo:
            *out = BoosterType::Undo;
            return true;
        case GiftTypeDataModel::BoosterPop:
            *out = BoosterType::Pop;
            return true;
        case GiftTypeDataModel::BoosterExtraSlot:
            *out = BoosterType::ExtraSlot;
            return true;
        case GiftTypeDataModel::BoosterAutoSelect:
            *out = BoosterType::AutoSelect;
            return true;
        // The output stays untouched here, so a caller either checks the result or sets a starting
        // value first.
        default:
            return false;
    }
}
// The English text shown when a term has no translation.
std::string ContentFallback(GiftTypeDataModel type) {
    switch (type) {
        case GiftTypeDataModel::BoosterShuffle:
            return "Shuffle the board whenever you like!";
        case GiftTypeDataModel::BoosterUndo:
            return "Take back your last move!";
        case GiftTypeDataModel::BoosterPop:
            return "Pop three tiles out of the holder!";
        case GiftTypeDataModel::BoosterExtraSlot:
            return "One more slot in the holder!";
        case GiftTypeDataModel::BoosterAutoSelect:
            return "Let a match find itself!";
        default:
            return {};
    }
}
}  // namespace

std::string UIPopUpSurpriseGift::ContentTerm(GiftTypeDataModel type) {
    switch (type) {
        case GiftTypeDataModel::BoosterShuffle:
            return "SURPRISE_GIFT_SHUFFLE";
        case GiftTypeDataModel::BoosterUndo:
            return "SURPRISE_GIFT_UNDO";
        case GiftTypeDataModel::BoosterPop:
            return "SURPRISE_GIFT_POP";
        case GiftTypeDataModel::BoosterExtraSlot:
            return "SURPRISE_GIFT_EXTRASLOT";
        case GiftTypeDataModel::BoosterAutoSelect:
            return "SURPRISE_GIFT_AUTOSELECT";
        default:
            return {};
    }
}

// The result is used directly as an index into the five pictures of m_sprBoosters, so it must stay
// within 0 to 4 and follow their order: undo, pop, shuffle, extra slot, auto select.
int UIPopUpSurpriseGift::IconIndex(GiftTypeDataModel type) {
    return BoosterIconIndex(type);
}

void UIPopUpSurpriseGift::BindButtons() {
    BindButton("OnClickReward", [this] { OnClickReward(); });
}

void UIPopUpSurpriseGift::Setup(const GiftConfigDataModel& giftCofig, engine::Node* transBoosterPref,
                                MainGameController* mainGameController) {
    m_gift = giftCofig;
    m_transBooster = transBoosterPref;
    m_mainGameController = mainGameController;
    // A flight cut short by OnDisable never reaches its own reset; without this line the reopened
    // dialog would ignore presses.
    m_isFlying = false;
    // The previous flight faded this node to 0.
    GetNode().opacity = 1;
    const std::string term = ContentTerm(giftCofig.GiftType);
    SetGiftLabel(FindPart("TxtContent"), ContentFallback(giftCofig.GiftType), term);
    if (engine::Node* icon = FindPart("IconBooster"))
        if (engine::Image* img = icon->GetImage())
            img->texture = m_sprBoosters[std::size_t(IconIndex(giftCofig.GiftType))];
    SetGiftLabel(FindPart("TxtAmount"), "x" + std::to_string(giftCofig.Amount));
    // Starts at Undo because GiftBooster leaves it unset for a gift that is not a booster.
    BoosterType kind = BoosterType::Undo;
    GiftBooster(giftCofig.GiftType, &kind);
    m_boosterType = kind;
}

void UIPopUpSurpriseGift::OnClickReward() {
    if (m_isFlying) return;
    m_sound.PlayButtonSound();
    m_ads.ShowRewardedAds("surprise_gift", [this] {
        // Checked again because the flag may have changed between the press and the end of the
        // advertisement.
        if (m_isFlying) return;
        // Granted before the flight, so a dialog disabled halfway loses only the animation and not
        // the boosters.
        GrantGift();
        StartCoroutine(FlyGift());
    });
}

void UIPopUpSurpriseGift::GrantGift() {
    BoosterType kind;
    if (!GiftBooster(m_gift.GiftType, &kind)) return;
    ProfileManager& p = m_profile;
    const int n = m_gift.Amount;
    switch (kind) {
        case BoosterType::Undo:
            // Adds to what the player already has: with 2 undos and a gift of 3, the count becomes
            // 5.
            p.SetUndoCount(p.UndoCount() + n);
            break;
        case BoosterType::Shuffle:
            p.SetShuffleCount(p.ShuffleCount() + n);
            break;
        case BoosterType::Pop:
            p.SetPopCount(p.PopCount() + n);
            break;
        case BoosterType::ExtraSlot:
            p.SetExtraSlotCount(p.ExtraSlotCount() + n);
            break;
        case BoosterType::AutoSelect:
            p.SetAutoSelecCount(p.AutoSelecCount() + n);
            break;
    }
    p.SaveLocalUserData(true);
}

engine::Task UIPopUpSurpriseGift::FlyGift() {
    m_isFlying = true;
    engine::Engine* e = GetEngine();
    engine::Node* item = FindPart("GiftItem");
    engine::Node* home = item ? item->Parent() : nullptr;
    // Read before the icon changes parent, as this position is relative to its home.
    const engine::Vec2 restPos = item ? item->position : engine::Vec2{};
    engine::Node* root = GetNode().Parent();
    if (e && item && root) {
        // Out of the dialog so it stays visible while the dialog fades.
        item->SetParent(*root, true);
        engine::Tweens::Fade(*e, GetNode(), 0.0f, m_fadeDuration);
        // Only half the fade is awaited (0.15 of 0.3 seconds by default), so the icon starts
        // growing while the dialog is still fading.
        co_await engine::Wait(m_fadeDuration / 2);
        engine::Sequence seq = e->Tweens().CreateSequence(item);
        seq.Append(engine::Tweens::Scale(*e, *item, m_scaleUpSize, m_scaleUpDuration).SetEase(m_easeScaleUp));
        seq.Append(
            engine::Tweens::Scale(*e, *item, m_scaleDownSize, m_scaleDownDuration).SetEase(m_easeScaleDown));
        if (m_transBooster)
            seq.Append(engine::Tweens::MoveWorld(*e, *item, m_transBooster->WorldPosition(), m_moveDuration));
        seq.SetEase(m_easeMove);
        // Must match the steps of the sequence above: 0.25 + 0.2 + 0.5 = 0.95 seconds by default.
        // A step added there needs its time added here, or the icon is taken back before it lands.
        co_await engine::Wait(m_scaleUpDuration + m_scaleDownDuration + m_moveDuration);
    }
    // Posted after the landing; the profile has held the new count since before the flight.
    m_bus.PostEvent(BVEventInGame::ON_DISPLAY_BOOSTER, m_boosterType);
    if (item && home) {
        // Back in place for the next opening of this dialog.
        item->SetParent(*home, false);
        item->position = restPos;
        item->scale = {1, 1};
    }
    // Closing comes last because OnDisable stops this coroutine, so the icon and the flag are
    // restored first.
    m_isFlying = false;
    ClosePopUp(false, false);
}

// The sound argument is ignored: the base class is given false whatever the caller asks for.
void UIPopUpSurpriseGift::ClosePopUp(bool /*hasSound*/, bool closeByButtonBack) {
    UIPopUp::ClosePopUp(false, closeByButtonBack);
}

void UIPopUpSurpriseGift::OnDisable() {
    StopAllCoroutines();
}

}  // namespace Brivane::Tessly
