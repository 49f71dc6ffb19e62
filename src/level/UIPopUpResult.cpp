// The result board: rewards, the two chest meters, the chest claim hand-over and the buttons.
//
// Sections:
//   1. helpers: labels, ShakeRotation
//   2. Create, Awake, finding the parts, Setup
//   3. the result's animation (ResultAnimation), the level's coins landing (LandLevelCoins)
//   4. the two chest meters: FillMeter, ChestMeter, ChestContentMeter
//   5. the chest claim hand-over (OpenChestClaim)
//   6. the panel's height (FitPanelTo) and the buttons' reveal (ButtonReveal)
//   7. the buttons: next, home, the tripled reward and its coins (OnButtonClaimX3, LandBonusThenNext)
//   8. what it shows: the rest note, the buttons (IsRestNoteShown, ShownButtons)
#include "level/UIPopUpResult.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "ads/AdsManager.h"
#include "config/GameManager.h"
#include "engine/EngineCore.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/resource/Resources.h"
#include "engine/scene/Node.h"
#include "engine/scene/NodeTweens.h"
#include "engine/task/Task.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Click.h"
#include "framework/SceneID.h"
#include "framework/SoundManager.h"
#include "framework/UILoadingSceneController.h"
#include "framework/UIPopUpManager.h"
#include "level/TextUnderline.h"
#include "level/UIChestClaimScreen.h"
#include "level/UIMainGameController.h"

namespace Brivane::Tessly {

namespace {
constexpr const char* kTag = "[UIPopUpResult] ";

// Accepts a missing node, so the parts found in the layout need no check by the caller. The term
// is emptied because these labels are plain numbers, not phrases.
void SetLabel(engine::Node* node, const std::string& text) {
    if (!node) return;
    engine::Text& t = node->GetText() ? *node->GetText() : node->AddText();
    t.term.clear();
    t.text = text;
}

// A wobble about the screen axis that fades out: `vibrato` swings of random size within
// `strength` degrees, ending at rest.
void ShakeRotation(engine::Engine& e, engine::Node& n, float duration, float strength, int vibrato) {
    engine::Sequence seq = e.Tweens().CreateSequence(&n);
    const float step = duration / float(vibrato);
    for (int i = 0; i < vibrato; ++i) {
        const float fade = 1.0f - float(i) / float(vibrato);
        // Each swing is at most a quarter of `strength` and shrinks step by step. With a strength
        // of 90 and 10 swings, the first turns 13.5 to 22.5 degrees and the last 1.35 to 2.25,
        // with the direction alternating.
        const float amount = strength * fade * engine::Random::Range(0.6f, 1.0f) * 0.25f;
        seq.Append(engine::Tweens::Rotate(e, n, (i % 2 == 0 ? amount : -amount), step));
    }
    // The return to rest is an extra step after the swings: 10 swings in 0.5 seconds take 0.05
    // each, so the whole runs 0.55. `vibrato` must be above zero, as the step is divided by it.
    seq.Append(engine::Tweens::Rotate(e, n, 0.0f, step));
}
}  // namespace

// Reuses a board where it can: the behaviour on the parent, a parent that is itself the board's
// layout, or a child that already carries the behaviour. Otherwise it builds one from the prefab,
// hidden until Setup, and returns null if that fails.
UIPopUpResult* UIPopUpResult::Create(const LevelServices& services, UIPopUpManager* popups,
                                     engine::Node& parent) {
    if (auto* existing = parent.GetBehaviour<UIPopUpResult>()) return existing;
    // The level screen nests the board as "BoardResult"; anything else gets a fresh copy.
    if (parent.Find("Content")) return &parent.AddBehaviour<UIPopUpResult>(services, popups);
    for (const auto& child : parent.Children())
        if (auto* r = child->GetBehaviour<UIPopUpResult>()) return r;
    auto board = services.engine.Res().Instantiate(PREFAB);
    if (!board) {
        engine::Log::Error(std::string(kTag) + "cannot build the result board from " + PREFAB);
        return nullptr;
    }
    engine::Node& node = parent.AddChild(std::move(board));
    node.SetActive(false);
    return &node.AddBehaviour<UIPopUpResult>(services, popups);
}

void UIPopUpResult::Awake() {
    FindParts();
    engine::Node& n = GetNode();
    engine::BindClick(n, "OnButtonNext", [this] { OnButtonNext(); });
    engine::BindClick(n, "OnButtonHome", [this] { OnButtonHome(); });
    engine::BindClick(n, "OnButtonClaimX3", [this] { OnButtonClaimX3(); });
}

void UIPopUpResult::FindParts() {
    engine::Node& n = GetNode();
    m_content = n.Find("Content");
    // Falls back to the board's own node, so m_content is never null after this; the animation and
    // the chest claim use it unchecked.
    if (!m_content) m_content = &n;
    m_rewardPanel = n.FindDeep("RewardPanel");
    m_panel = m_content->Find("Panel");
    if (m_panel) {
        // The full size and place from the layout, which FitPanelTo measures from and returns to.
        // They have to be taken before the panel is first shortened.
        m_panelSize = m_panel->size;
        m_panelPosition = m_panel->position;
    }
    m_txtCoinReward = n.FindDeep("TxtCoinReward");
    m_btnNext = n.FindDeep("BtnNext");
    m_btnHome = n.FindDeep("BtnHome");
    m_btnClaimX3 = n.FindDeep("BtnClaimX3");
    m_chestPanel = n.FindDeep("ChestPanel");
    m_chestContentPanel = n.FindDeep("ChestContentPanel");
    m_restNote = n.FindDeep("RestNote");
    if (m_btnHome) {
        if (engine::Node* label = m_btnHome->FindDeep("Label")) {
            // Takes an underline that is already on the label before adding one, so finding the
            // parts a second time adds no duplicate.
            m_homeUnderline = label->GetBehaviour<TextUnderline>();
            if (!m_homeUnderline) m_homeUnderline = &label->AddBehaviour<TextUnderline>();
            m_homeUnderline->SetUnderline(m_btnHome->FindDeep("Underline"));
        }
    }
}

// Puts the board back to its opening state and starts the animation. The outcome and the grant
// callback are stored first, because the coroutines and buttons read them later.
void UIPopUpResult::Setup(const WinOutcome& outcome, std::function<void(WinBonus)> grantBonus) {
    GetNode().SetActive(true);
    if (!m_content) FindParts();
    m_outcome = outcome;
    m_grantBonus = std::move(grantBonus);
    SetLabel(m_txtCoinReward, "+" + std::to_string(outcome.Coins));

    if (m_btnClaimX3) m_btnClaimX3->SetActive(false);
    if (m_btnNext) m_btnNext->SetActive(false);
    // Home stays active and is hidden by its scale alone; ButtonReveal bounces it up, and
    // ShownButtons checks the scale for the same reason.
    if (m_btnHome) m_btnHome->scale = {0, 0};
    if (m_restNote) m_restNote->SetActive(false);
    FitPanelTo(m_chestPanel, false);

    m_isChestEarned = outcome.Chest.has_value();
    m_isChestContentEarned = outcome.Collection.has_value();
    m_isWaitingChest = m_isWaitingChestContent = false;
    // Stops the animation of an earlier Setup, so two of them never drive the same panels and
    // buttons.
    StopAllCoroutines();
    StartCoroutine(ResultAnimation());
}

engine::Task UIPopUpResult::ResultAnimation() {
    engine::Engine* e = GetEngine();
    if (!e) co_return;
    m_isAnimating = true;
    m_content->opacity = 1;
    m_services.sound.PlaySound(SoundManager::GAME_WIN);
    if (m_rewardPanel) {
        m_rewardPanel->SetActive(false);
        m_rewardPanel->opacity = 0;
    }
    if (m_chestPanel) m_chestPanel->opacity = 0;
    if (m_chestContentPanel) m_chestContentPanel->opacity = 0;
    co_await engine::Wait(TIME_FIRST_BEAT);

    // The reward and the two meters come in together.
    if (m_rewardPanel) {
        m_rewardPanel->SetActive(true);
        engine::Tweens::Fade(*e, *m_rewardPanel, 1.0f, TIME_FADE);
    }
    // These three run beside this coroutine and are not awaited. The fixed waits below give them
    // time before the chest screen hides the content.
    StartCoroutine(LandLevelCoins());
    StartCoroutine(ChestMeter());
    StartCoroutine(ChestContentMeter());
    const bool chestAhead = m_isChestEarned || m_isChestContentEarned;
    if (!chestAhead) {
        // Nothing to open: the buttons come while the meters fill.
        co_await engine::Wait(TIME_FIRST_BEAT);
        co_await ButtonReveal();
        co_await engine::Wait(TIME_METERS);
        // Sweeps up whatever the counter still owes after the level's own coins, so it ends on the
        // full amount.
        if (m_coinCounter) m_coinCounter->LandAllCoins(m_rewardPanel);
        m_isAnimating = false;
        co_return;
    }
    co_await engine::Wait(TIME_METERS + TIME_FIRST_BEAT);

    if (m_isChestEarned) {
        // The claims run one after the other: each call returns only when its screen is done, so
        // the collection's screen can't open over the chest's.
        co_await OpenChestClaim(false);
        // The chest's coins (twice, after its advertisement) fly in from the chest.
        if (m_coinCounter) m_coinCounter->LandAllCoins(m_chestPanel);
    }
    if (m_isChestContentEarned) {
        co_await engine::Wait(TIME_FIRST_BEAT);
        co_await OpenChestClaim(true);
    }
    // Anything still owed after the claims lands now, before the buttons let the player leave.
    if (m_coinCounter) m_coinCounter->LandAllCoins(m_rewardPanel);

    m_content->opacity = 1;
    co_await ButtonReveal();
    m_isAnimating = false;
}

// The level's coins fly from the "+N" to the counter once it has faded in.
engine::Task UIPopUpResult::LandLevelCoins() {
    co_await engine::Wait(TIME_FADE);
    if (!m_coinCounter) co_return;
    // Flies from the coin icon, or from the "+N" label when the layout has no icon.
    engine::Node* from = m_rewardPanel ? m_rewardPanel->FindDeep("Icon") : nullptr;
    m_coinCounter->LandCoins(from ? from : m_txtCoinReward, m_outcome.Coins);
}

void UIPopUpResult::FillMeter(engine::Node* panel, int count, int period, bool animate) {
    if (!panel) return;
    SetLabel(panel->FindDeep("TxtProgress"), std::to_string(count) + "/" + std::to_string(period));
    engine::Node* fill = panel->FindDeep("Fill");
    if (!fill || !fill->GetImage()) return;
    // The bar stays within 0 and 1 while the label keeps the raw numbers: 3 of 5 fills 0.6, 6 of 5
    // fills 1. A period of zero counts as full, which avoids dividing by it.
    const float to = period > 0 ? std::clamp(float(count) / float(period), 0.0f, 1.0f) : 1.0f;
    engine::Engine* e = GetEngine();
    if (!animate || !e) {
        fill->GetImage()->fillAmount = to;
        return;
    }
    engine::Node* chest = panel->FindDeep("Chest");
    engine::Node* effect = panel->FindDeep("Effect");
    // The glow and the shake follow every animated fill, including one that stops short of full.
    // The callback holds only the engine and the two nodes, either of which may be missing.
    engine::Tweens::FillAmount(*e, *fill, to, TIME_FILL).OnComplete([e, chest, effect] {
        if (effect) {
            effect->SetActive(true);
            effect->opacity = 0;
            engine::Tweens::Fade(*e, *effect, 1.0f, UIPopUpResult::TIME_FADE);
        }
        if (chest) ShakeRotation(*e, *chest, 0.5f, 90.0f, 10);
    });
}

// Shows the count before this win at once, then animates to one more. From 3 with a period of 5,
// the bar starts at 0.6 and grows to 0.8.
engine::Task UIPopUpResult::ChestMeter() {
    engine::Engine* e = GetEngine();
    if (!e || !m_chestPanel) co_return;
    engine::Tweens::Fade(*e, *m_chestPanel, 1.0f, TIME_FADE);
    const ChestMeterStep meter = m_outcome.ChestMeter;
    FillMeter(m_chestPanel, meter.From, meter.Period, false);
    co_await engine::Wait(TIME_METER_STEP);
    FillMeter(m_chestPanel, meter.From + 1, meter.Period, true);
}

engine::Task UIPopUpResult::ChestContentMeter() {
    engine::Engine* e = GetEngine();
    if (!e || !m_chestContentPanel) co_return;
    // A win without a collection meter hides the card; a later Setup with one turns it on again
    // below.
    if (!m_outcome.CollectionMeter) {
        m_chestContentPanel->SetActive(false);
        co_return;
    }
    const ChestMeterStep meter = *m_outcome.CollectionMeter;
    m_chestContentPanel->SetActive(true);
    engine::Tweens::Fade(*e, *m_chestContentPanel, 1.0f, TIME_FADE);
    FillMeter(m_chestContentPanel, meter.From, meter.Period, false);
    // Waits twice as long as ChestMeter, so the two bars start filling one after the other.
    co_await engine::Wait(TIME_METER_STEP * 2);
    FillMeter(m_chestContentPanel, meter.From + 1, meter.Period, true);
}

// Hides the result, opens the claim screen over it and suspends until the chest's waiting flag is
// cleared. ResultAnimation calls it with true only when the outcome holds a collection, and with
// false only when it holds a chest.
engine::Task UIPopUpResult::OpenChestClaim(bool isChestContent) {
    // Refers to the board's member, not to a local, so the claim callbacks and the wait below look
    // at the same flag.
    bool& waiting = isChestContent ? m_isWaitingChestContent : m_isWaitingChest;
    waiting = true;
    m_content->opacity = 0;
    LevelServices& s = m_services;
    UIChestClaimScreen* screen =
        m_popups ? m_popups->CreatePopUpWith<UIChestClaimScreen>(
                       CHEST_CLAIM_PREFAB, PopUpAppearType::None, 0.0f,
                       [&s](engine::Node& n) { n.AddBehaviour<UIChestClaimScreen>(s.sound, s.ads); }, {0, 0},
                       true, false, false)
                 : nullptr;
    if (!screen) {
        engine::Log::Error(std::string(kTag) + "the chest claim screen could not be opened");
        // Without a screen nobody would claim, so the flag is cleared here and the wait ends at
        // once; the result then goes on to its buttons.
        waiting = false;
    } else {
        engine::Node* panel = isChestContent ? m_chestContentPanel : m_chestPanel;
        engine::Node* chest = panel ? panel->FindDeep("Chest") : nullptr;
        // Hands the screen the position of the chest's picture on the meter, or the zero point
        // when the layout has no such picture.
        const engine::Vec2 pos = chest ? chest->WorldPosition() : engine::Vec2{};
        if (isChestContent && m_outcome.Collection)
            screen->ShowCollection(
                *m_outcome.Collection, [this] { OnClaimChestContentSuccess(); }, pos);
        else if (m_outcome.Chest)
            screen->ShowChest(
                *m_outcome.Chest, [this] { OnClaimChestSuccess(); },
                [grant = m_grantBonus] {
                    if (grant) grant(WinBonus::ChestTwice);
                },
                pos);
        else
            waiting = false;
    }
    co_await engine::WaitUntil([&waiting] { return !waiting; });
    m_content->opacity = 1;
}

// Until the buttons come, the panel ends under the chests' cards, so no empty half shows;
// then it grows back to its full height beneath the buttons as they pop in.
void UIPopUpResult::FitPanelTo(engine::Node* lowest, bool animate) {
    if (!m_panel) return;
    engine::Vec2 size = m_panelSize, position = m_panelPosition;
    if (lowest) {
        const float top = m_panelPosition.y + m_panelSize.y / 2;
        const float bottom = lowest->position.y - lowest->size.y / 2 - 40;
        // Shortens the panel only if the new end lies inside its full height; otherwise the full
        // size stands. A panel 1000 high centred at 0 has its top at 500. A card 200 high at 50
        // puts the end at -90, so the panel becomes 590 high, centred at 205, and its top doesn't
        // move.
        if (bottom > m_panelPosition.y - m_panelSize.y / 2 && bottom < top) {
            size.y = top - bottom;
            position.y = (top + bottom) / 2;
        }
    }
    engine::Engine* e = GetEngine();
    if (animate && e) {
        engine::Tweens::Size(*e, *m_panel, size, TIME_PANEL_GROW).SetEase("OutQuad");
        engine::Tweens::Move(*e, *m_panel, position, TIME_PANEL_GROW).SetEase("OutQuad");
    } else {
        m_panel->size = size;
        m_panel->position = position;
    }
}

// Grows the panel back to full height, then brings the buttons in one by one: the tripled reward,
// next, home. On a rest win the first two stay hidden.
engine::Task UIPopUpResult::ButtonReveal() {
    engine::Engine* e = GetEngine();
    FitPanelTo(nullptr, true);
    if (!m_outcome.Rest) {
        if (m_btnClaimX3) m_btnClaimX3->SetActive(true);
        co_await engine::Wait(TIME_BUTTON_STEP);
        if (m_btnNext) m_btnNext->SetActive(true);
        co_await engine::Wait(TIME_BUTTON_STEP);
    } else {
        // Every few wins in a row the player rests: the dialog says so and offers home alone,
        // as a full button where Next would stand.
        if (m_restNote) {
            m_restNote->SetActive(true);
            if (e) {
                m_restNote->opacity = 0;
                engine::Tweens::Fade(*e, *m_restNote, 1.0f, TIME_FADE);
            }
            // The rest note offers home itself, so the usual home button stays at zero scale. If
            // the layout has no note, the code goes on to that button, and the player still has a
            // way out.
            co_return;
        }
    }
    if (m_btnHome && e) {
        engine::Tweens::Scale(*e, *m_btnHome, 1.0f, TIME_ANIMATION_BUTTON).SetEase("OutBounce");
        co_await engine::Wait(TIME_ANIMATION_BUTTON);
    }
    // Comes after the bounce has had its time, when the label is no longer scaled down.
    if (m_homeUnderline) m_homeUnderline->SetupUnderline();
}

// The interstitial is asked for before the next level is started. A win passes true here and in
// OnButtonHome, where the continue board passes false.
void UIPopUpResult::OnButtonNext() {
    m_services.ads.TesslyShowInterstitialAfterLevel(true);
    m_services.sound.PlayButtonSound();
    m_services.game.PlayGame("next");
}

void UIPopUpResult::OnButtonHome() {
    m_services.ads.TesslyShowInterstitialAfterLevel(true);
    m_services.sound.PlayButtonSound();
    m_services.loading.LoadScene(SceneID::MenuHome);
}

void UIPopUpResult::OnButtonClaimX3() {
    m_services.sound.PlayButtonSound();
    // The advertisement may close after the board is gone; while it is there, the bonus
    // coins land on the counter before the next level opens.
    m_services.ads.ShowRewardedAds(
        "result_x3", [grant = m_grantBonus, s = m_services, alive = std::weak_ptr<bool>(m_alive), this] {
            // Granted before the board is checked, through a copy of the callback, so the player
            // gets the bonus even if the board is gone.
            if (grant) grant(WinBonus::ClaimX3);
            // The expiry test has to come first: `this` may be used only while the board lives,
            // and the short circuit keeps GetNode from running otherwise. The copied services
            // start the next level without the board.
            if (alive.expired() || !GetNode().ActiveInHierarchy()) {
                s.game.PlayGame("next");
                return;
            }
            StartCoroutine(LandBonusThenNext());
        });
}

// Runs after the bonus is granted, as LandAllCoins flies what the counter owes at that moment.
// With no counter the next level starts straight away.
engine::Task UIPopUpResult::LandBonusThenNext() {
    // The bonus is taken: the board offers nothing more while its coins fly in.
    if (m_btnClaimX3) m_btnClaimX3->SetActive(false);
    if (m_btnNext) m_btnNext->SetActive(false);
    if (m_btnHome) m_btnHome->scale = {0, 0};
    if (m_coinCounter) {
        m_coinCounter->LandAllCoins(m_rewardPanel);
        // A local copy lets the condition reach the counter without going through the board.
        UIMainGameController* counter = m_coinCounter;
        co_await engine::WaitUntil([counter] { return !counter->AreCoinsFlying(); });
        co_await engine::Wait(TIME_BUTTON_STEP);
    }
    m_services.game.PlayGame("next");
}

bool UIPopUpResult::IsRestNoteShown() const {
    return m_restNote && m_restNote->ActiveInHierarchy();
}

std::vector<std::string> UIPopUpResult::ShownButtons() const {
    std::vector<std::string> out;
    if (!GetNode().ActiveInHierarchy()) return out;
    if (m_btnClaimX3 && m_btnClaimX3->ActiveInHierarchy()) out.emplace_back("OnButtonClaimX3");
    if (m_btnNext && m_btnNext->ActiveInHierarchy()) out.emplace_back("OnButtonNext");
    // Home is active even before its reveal, so being active proves nothing; it counts as shown
    // once it has grown past half its size.
    if (m_btnHome && m_btnHome->ActiveInHierarchy() && m_btnHome->scale.x > 0.5f)
        out.emplace_back("OnButtonHome");
    // The rest note leads home too, so it is reported under the same handler name.
    if (m_restNote && m_restNote->ActiveInHierarchy()) out.emplace_back("OnButtonHome");
    return out;
}

}  // namespace Brivane::Tessly
