// The lucky board popup.
//
// Sections:
//   1. the boosters' names and icons; TodayDay, BoosterName
//   2. Awake, BindButtons, OnDisable
//   3. the board: its cells (ReturnCells, UpdateBoardView, BuildCells), the roll buttons shown
//   4. the prize drawn: GetRandomReward
//   5. rolling: for free, for an advert, skipping; the roll itself (Roll)
//   6. the claim panel; claiming, doubled for an advert (Claim); the prize flying (ClaimReward)
//   7. closing; the bear's animations (PlayBear, BearClipLength)
#include "home/UIPopUpLuckyBoard.h"

#include <chrono>
#include <random>

#include "ads/AdsManager.h"
#include "analytics/TrackingManager.h"
#include "config/GameDatabase.h"
#include "config/GameManager.h"
#include "engine/EngineCore.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Random.h"
#include "engine/resource/Localization.h"
#include "engine/resource/ObjectPool.h"
#include "engine/scene/Node.h"
#include "engine/scene/NodeTweens.h"
#include "engine/task/Task.h"
#include "engine/tween/TweenManager.h"
#include "framework/NotifyManager.h"
#include "framework/SoundManager.h"
#include "home/DailyLevelCalendar.h"
#include "home/MenuHomeController.h"
#include "home/UIPopUpLuckyBoardItem.h"
#include "home/UIPopUpLuckyBoardModel.h"
#include "profile/BVPlayerPrefsDefine.h"
#include "profile/ProfileManager.h"

namespace Brivane::Tessly {
namespace {
// Runs one lucky board visit from opening to prize. UpdateBoardView resets the dialog and lays out
// the cells from the saved board, building a new one when the stored day calls for it. A roll
// button draws the prize first, then Roll moves the light to it and opens the claim panel; Claim
// grants and saves the boosters before ClaimReward plays the flight and closes the dialog. The
// flags m_isSpinning and m_isClaiming keep these stages from overlapping, and m_reward holds the
// drawn prize between them.
const std::vector<std::string> LOCATION_HOME = {"location", "home"};

// Localization terms with their English fallbacks, in the same order as ICONS, because IconIndex
// picks from both.
constexpr std::pair<const char*, const char*> NAMES[] = {{"BOOSTER_UNDO", "Undo"},
                                                         {"BOOSTER_POP", "Pop"},
                                                         {"BOOSTER_SHUFFLE", "Shuffle"},
                                                         {"BOOSTER_EXTRASLOT", "Extra Slot"},
                                                         {"BOOSTER_AUTOSELECT", "Auto Select"}};

constexpr const char* ICONS[] = {"Textures/UI/booster_undo", "Textures/UI/booster_pop",
                                 "Textures/UI/booster_shuffle", "Textures/UI/booster_extraslot",
                                 "Textures/UI/booster_autoselect"};
}  // namespace

// The day of the month, used both to test whether the board needs rebuilding and to mark a rebuilt
// one.
int UIPopUpLuckyBoard::TodayDay() const {
    return int(unsigned(DailyLevelCalendar::Today(m_s.engine).day()));
}

std::string UIPopUpLuckyBoard::BoosterName(GiftTypeDataModel type) const {
    const auto& [term, fallback] = NAMES[UIPopUpLuckyBoardModel::IconIndex(type)];
    return m_s.engine.Loc().Text(term, fallback);
}

// Parts are looked up by name and may be absent, which is why later code tests them before use.
// Cells go straight onto the board when it has no separate parent for them.
void UIPopUpLuckyBoard::Awake() {
    m_board = FindPart("Board");
    m_cellParent = FindPart("Cells");
    if (!m_cellParent) m_cellParent = m_board;
    m_highlight = FindPart("Highlight");
    m_rewardPanel = FindPart("RewardPanel");
    m_claimPanel = FindPart("ClaimPanel");
    m_txtReward = FindPart("TxtReward");
    m_btnRoll = FindPart("BtnRoll");
    m_btnAdsRoll = FindPart("BtnAdsRoll");
    m_btnSkipRoll = FindPart("BtnSkipRoll");
    // Roll shows this button once the light has been moving for TIME_SKIP_ALLOWED.
    if (m_btnSkipRoll) m_btnSkipRoll->SetActive(false);
    m_btnClaimX2 = FindPart("BtnClaimX2");
    if (engine::Node* bear = FindPart("Bear")) {
        m_bear = bear->GetBehaviour<engine::SkeletonAnimation>();
        if (!m_bear) m_bear = &bear->AddBehaviour<engine::SkeletonAnimation>("Animations/character");
    }
    UIPopUp::Awake();
}

void UIPopUpLuckyBoard::BindButtons() {
    BindButton("OnClickRoll", [this] { OnClickRoll(); });
    BindButton("OnClickAdsRoll", [this] { OnClickAdsRoll(); });
    BindButton("OnClickClaim", [this] { OnClickClaim(); });
    BindButton("OnClickSkipRoll", [this] { OnClickSkipRoll(); });
    BindButton("OnClickClaimX2", [this] { OnClickClaimX2(); });
}

// Ends whatever was under way when the dialog is hidden. The pulse on the double claim button
// loops without end, so it has to be killed here. Clearing both flags matters as well: a stopped
// Roll would leave m_isSpinning set, and ClosePopUp and the buttons would then refuse to act.
void UIPopUpLuckyBoard::OnDisable() {
    if (engine::Engine* e = GetEngine()) {
        e->Tweens().Kill(m_board);
        e->Tweens().Kill(m_rewardPanel);
        e->Tweens().Kill(m_claimPanel);
        e->Tweens().Kill(m_highlight);
        e->Tweens().Kill(m_btnClaimX2);
    }
    StopAllCoroutines();
    ReturnCells();
    m_isSpinning = false;
    m_isClaiming = false;
}

void UIPopUpLuckyBoard::ReturnCells() {
    engine::Engine* e = GetEngine();
    for (UILuckyBoardItem* item : m_listItems)
        if (e && item) e->Pool().Return(item->GetNode());
    // The pool may hand these nodes out again, so no pointer to them is kept after the return.
    m_listItems.clear();
}

void UIPopUpLuckyBoard::UpdateBoardView(MenuHomeController* menuHome) {
    m_s.tracking.LogEventAccumulated("popup_lucky_board_show", LOCATION_HOME);
    ProfileManager& profile = m_s.profile;
    // Decided once, before BuildCells changes the saved board, and passed on to it.
    const bool rebuild = UIPopUpLuckyBoardModel::NeedsRebuild(profile.LuckyBoardData(), TodayDay());

    GameManager& manager = m_s.game;
    // Taken before the load below, so that this opening works with the record the manager holds
    // now.
    m_luckyBoardConfig = manager.LuckyBoardConfig;
    if (rebuild) manager.LoadLuckyBoardConfig();  // the next opening's version
    // BuildCells reads the config directly, so one is loaded here when the manager has none.
    if (!m_luckyBoardConfig) m_luckyBoardConfig = LoadLuckyBoardConfig(manager.AssetLoader()).Record;

    PlayBear(BEAR_IDLE, true);
    m_isClaiming = false;
    // The claim buttons do nothing without a prize, so one left from an earlier opening cannot be
    // claimed again.
    m_reward.reset();
    if (m_rewardPanel) m_rewardPanel->SetActive(false);
    if (m_claimPanel) {
        m_claimPanel->SetActive(false);
        m_claimPanel->opacity = 1;
    }
    if (m_board) {
        m_board->opacity = 0;
        if (engine::Engine* e = GetEngine()) engine::Tweens::Fade(*e, *m_board, 1.0f, m_fadeDuration);
    }
    // The frame drew back while the last prize flew home.
    for (const auto& part : GetNode().Children())
        if (part.get() != m_board) {
            // A fade still running would overwrite the opacity set next, so it is killed first.
            // The board is left out because its own fade-in has just started.
            if (engine::Engine* e = GetEngine()) e->Tweens().Kill(part.get());
            part->opacity = 1;
        }
    m_menuHome = menuHome;
    // The spot the prize flies to; without a home controller it stays where it is.
    m_homePlayButton = menuHome ? menuHome->TransButtonPlay() : nullptr;
    if (m_highlight) m_highlight->SetActive(false);
    m_highlightPoint = -1;
    if (m_btnClosePopUp) m_btnClosePopUp->SetActive(true);
    ChooseRollButtons();

    // The ring has to exist before BuildCells, which places a new board's cells on its points.
    m_listPoints = UIPopUpLuckyBoardModel::BuildRingPoints(m_firstPoint, m_horizontalSpacing,
                                                           m_verticalSpacing, m_row, m_column);
    ReturnCells();
    BuildCells(rebuild);
}

// Fills the screen from the saved board inside one profile change, so a rebuilt board and its cell
// positions are stored together. On openings without a rebuild the saved positions are used, and
// the cells stand where they stood before.
void UIPopUpLuckyBoard::BuildCells(bool rebuild) {
    m_s.profile.Change(true, [&](UserDataModel& r) {
        UserLuckyBoardData& board = r.LuckyBoardData;
        if (rebuild) {
            // Shuffling works on a copy, so the config keeps its own order.
            std::vector<LuckyBoardItemConfigDataModel> items = m_luckyBoardConfig->ListItemConfigs;
            UIPopUpLuckyBoardModel::Shuffle(items, std::random_device{}());
            UIPopUpLuckyBoardModel::Rebuild(board, items, m_listPoints, TodayDay());
        }
        engine::Engine* e = GetEngine();
        // Leaves just the lambda; a board rebuilt above stays in the profile even when nothing can
        // be spawned.
        if (!e || !m_cellParent) return;
        for (std::size_t i = 0; i < board.ListItemLuckyBoard.size(); ++i) {
            ItemLuckyboardData& data = board.ListItemLuckyBoard[i];
            engine::Node* n = e->Pool().Spawn(UILuckyBoardItem::TEMPLATE, *m_cellParent);
            if (!n) break;
            // A pooled node may still carry the scale or opacity of its last use.
            n->scale = {1, 1};
            n->opacity = 1;
            // On a new board the cell at index i takes ring point i, and the position is saved for
            // later openings.
            if (rebuild && i < m_listPoints.size())
                data.Position = SerializedVector3{m_listPoints[i].x, m_listPoints[i].y, 0};
            n->position = {data.Position.x, data.Position.y};
            auto* item = n->GetBehaviour<UILuckyBoardItem>();
            // A node that comes back from the pool may already have its item behaviour, so one is
            // added just when missing.
            if (!item) item = &n->AddBehaviour<UILuckyBoardItem>();
            item->Setup(data, m_luckyBoardConfig->FindItem(data.Id));
            m_listItems.push_back(item);
        }
        // Cells were spawned after the light, so it is moved last among its siblings to stay above
        // them.
        if (m_highlight) m_highlight->SetAsLastSibling();
    });
}

// Shows one of the two roll buttons: the free one until today's free roll is used, then the advert
// one.
void UIPopUpLuckyBoard::ChooseRollButtons() {
    const bool freeRoll = !BVPlayerPrefsDefine::IsUsedFreeRollToday(m_s.prefs, m_s.engine.Wall());
    if (m_btnRoll) m_btnRoll->SetActive(freeRoll);
    if (m_btnAdsRoll) m_btnAdsRoll->SetActive(!freeRoll);
}

// Hiding also takes away the close button, as a roll cannot be left. Showing does not bring it
// back; Roll does that when the claim panel opens.
void UIPopUpLuckyBoard::SetRollButtonsShown(bool shown) {
    if (!shown) {
        if (m_btnRoll) m_btnRoll->SetActive(false);
        if (m_btnAdsRoll) m_btnAdsRoll->SetActive(false);
        if (m_btnClosePopUp) m_btnClosePopUp->SetActive(false);
    } else {
        ChooseRollButtons();
    }
}

// Draws a prize, passing the config a test for claimed cells, and returns the ring index of its
// cell, or -1 when there is no config, no item or no matching cell. m_reward is set just when a
// valid index is returned, so the light and the prize belong together.
int UIPopUpLuckyBoard::GetRandomReward() {
    if (!m_luckyBoardConfig) return -1;
    const UserLuckyBoardData& board = m_s.profile.LuckyBoardData();
    auto claimed = [&board](std::int32_t id) {
        for (const auto& cell : board.ListItemLuckyBoard)
            if (cell.Id == id) return cell.Claimed;
        return false;
    };
    auto item = m_luckyBoardConfig->GetRandomItem(claimed);
    if (!item) return -1;
    for (UILuckyBoardItem* cell : m_listItems) {
        if (cell->Data.Id != item->ID) continue;
        // The light moves by ring index, not by list order, so the cell is located through its
        // position.
        const int index = UIPopUpLuckyBoardModel::RingIndexOf(m_listPoints, cell->GetNode().position);
        if (index < 0) return -1;
        m_reward = item;
        return index;
    }
    return -1;
}

void UIPopUpLuckyBoard::OnClickRoll() {
    if (m_isSpinning || m_isClaiming) return;
    m_s.sound.PlayButtonSound();
    m_s.tracking.LogEventAccumulated("popup_lucky_board_click_free", LOCATION_HOME);
    // Drawn before anything is spent: when no prize is available, the buttons stay and the free
    // roll is not marked as used.
    const int target = GetRandomReward();
    if (target < 0) return;
    SetRollButtonsShown(false);
    m_isSpinning = true;
    StartCoroutine(Roll(target));
    // The free roll counts as used once the roll starts, not when the prize is claimed.
    BVPlayerPrefsDefine::SetUsedFreeRollToday(m_s.prefs, m_s.engine.Wall());
    m_s.notify.ShowNotify(Notify::NotifyID::Home_LuckyBoard);
}

void UIPopUpLuckyBoard::OnClickAdsRoll() {
    if (m_isSpinning || m_isClaiming) return;
    m_s.sound.PlayButtonSound();
    m_s.tracking.LogEventAccumulated("popup_lucky_board_click_ads", LOCATION_HOME);
    // Drawn before the advert, so nobody watches one when there is nothing to win.
    const int target = GetRandomReward();
    if (target < 0) return;
    m_s.ads.ShowRewardedAds(PLACEMENT_ROLL, [this, target] {
        // The advert ends at some later moment, so the state is checked again: another roll may be
        // running or the dialog may be hidden.
        if (m_isSpinning || !GetNode().ActiveInHierarchy()) return;
        SetRollButtonsShown(false);
        m_isSpinning = true;
        StartCoroutine(Roll(target));
    });
}

void UIPopUpLuckyBoard::OnClickSkipRoll() {
    // This just leaves a request, which Roll reads before its next step; the interval already
    // being waited for still runs out.
    if (m_isSpinning) m_skipRoll = true;
}

// Moves the light along a plan worked out in advance, blinks on the stopping point, then opens the
// claim panel in time with the bear's throw. The plan is fixed before the first step, so skipping
// changes the time taken and not the prize.
engine::Task UIPopUpLuckyBoard::Roll(int target) {
    engine::Engine* e = GetEngine();
    const int n = int(m_listPoints.size());
    if (m_highlight) {
        m_highlight->SetActive(true);
        m_highlight->opacity = 1;
    }
    // PlanRoll needs the claimed flags by ring index, while m_listItems is in spawn order. Points
    // without a cell stay false.
    std::vector<bool> claimedAt(std::size_t(n), false);
    for (UILuckyBoardItem* cell : m_listItems) {
        const int at = UIPopUpLuckyBoardModel::RingIndexOf(m_listPoints, cell->GetNode().position);
        if (at >= 0) claimedAt[std::size_t(at)] = cell->Data.Claimed;
    }
    // Scales with the ring: for 12 points the number lies between 96 and 108.
    const int a = engine::Random::Range(8 * n, 9 * n);
    const std::vector<LuckyBoardRollStep> plan = UIPopUpLuckyBoardModel::PlanRoll(a, n, target, claimedAt);
    m_skipRoll = false;
    float rolled = 0;
    for (const LuckyBoardRollStep& step : plan) {
        // A skipped step neither moves the light nor takes time.
        if (step.Skipped) continue;
        if (m_skipRoll) break;
        m_highlightPoint = step.Point;
        if (m_highlight) m_highlight->position = m_listPoints[std::size_t(step.Point)];
        m_s.sound.PlaySound(SoundManager::LUCKYBOARD_ROLL);
        co_await engine::Wait(step.Interval);
        // Adds up the waited intervals to decide when the skip button may appear.
        rolled += step.Interval;
        if (m_btnSkipRoll && !m_btnSkipRoll->ActiveSelf() && rolled >= TIME_SKIP_ALLOWED)
            m_btnSkipRoll->SetActive(true);
    }
    if (m_btnSkipRoll) m_btnSkipRoll->SetActive(false);
    if (m_skipRoll) {
        // Straight to where the roll would have stopped.
        for (auto it = plan.rbegin(); it != plan.rend(); ++it)
            if (!it->Skipped) {
                m_highlightPoint = it->Point;
                break;
            }
        if (m_highlight && m_highlightPoint >= 0 && m_highlightPoint < n)
            m_highlight->position = m_listPoints[std::size_t(m_highlightPoint)];
    }
    // Blink on the prize (briefly after a skip).
    const int blinks = m_skipRoll ? 4 : engine::Random::Range(8, 15);
    for (int i = 0; i < blinks; ++i) {
        if (e && m_highlight) engine::Tweens::Fade(*e, *m_highlight, i % 2 == 0 ? 0.0f : 1.0f, 0.1f);
        co_await engine::Wait(0.1);
    }
    // An odd count ends on a fade-out: of 9 blinks the last has index 8 and goes to 0. The fade is
    // killed and the light set back to full, so it stays visible on the prize.
    if (e && m_highlight) e->Tweens().Kill(m_highlight);
    if (m_highlight) m_highlight->opacity = 1;
    // Has to be cleared before the claim panel opens, since claiming and closing are refused while
    // it is set.
    m_isSpinning = false;
    // The prize's moment: its cell and the light on it pop, with a chime.
    if (e)
        for (UILuckyBoardItem* cell : m_listItems) {
            engine::Node& node = cell->GetNode();
            if (UIPopUpLuckyBoardModel::RingIndexOf(m_listPoints, node.position) != m_highlightPoint)
                continue;
            // The light pops with the cell so that the two stay the same size.
            for (engine::Node* n : {&node, m_highlight}) {
                if (!n) continue;
                auto pop = e->Tweens().CreateSequence(n);
                pop.Append(engine::Tweens::Scale(*e, *n, 1.25f, 0.15f).SetEase("OutQuad"));
                pop.Append(engine::Tweens::Scale(*e, *n, 1.0f, 0.3f).SetEase("OutBack"));
            }
            node.SetAsLastSibling();
            m_s.sound.PlaySound(SoundManager::REWARD_LAND);
            break;
        }

    PlayBear(BEAR_THROW, false);
    const float throwLength = BearClipLength(BEAR_THROW);
    // The panel opens a quarter into the throw: with a 2 s clip after 0.5 s, the other 1.5 s
    // playing on behind it. Without a loaded bear both waits have length zero.
    co_await engine::Wait(throwLength * 0.25f);
    ShowClaimPanel();
    if (m_btnClosePopUp) m_btnClosePopUp->SetActive(true);
    co_await engine::Wait(throwLength * 0.75f);
    PlayBear(BEAR_IDLE_2, false);
    co_await engine::Wait(BearClipLength(BEAR_IDLE_2));
    PlayBear(BEAR_IDLE, true);
}

bool UIPopUpLuckyBoard::IsClaimShown() const {
    return m_claimPanel && m_claimPanel->ActiveSelf();
}

void UIPopUpLuckyBoard::ShowClaimPanel() {
    engine::Engine* e = GetEngine();
    if (e && m_btnClaimX2) {
        // The pulse from an earlier prize may have stopped at any size, so it is ended and the
        // scale reset before a new one starts.
        e->Tweens().Kill(m_btnClaimX2);
        m_btnClaimX2->scale = {1, 1};
    }
    if (m_rewardPanel) {
        m_rewardPanel->SetActive(true);
        // Moved out of the board, which fades away in ClaimReward while this panel is still
        // flying. It is handed back to the board after landing.
        m_rewardPanel->SetParent(GetNode(), true);
        m_rewardPanel->scale = {1, 1};
        m_rewardPanel->opacity = 1;
    }
    if (m_claimPanel) {
        m_claimPanel->SetActive(true);
        m_claimPanel->opacity = 1;
    }
    if (!m_reward) return;
    if (m_rewardPanel) {
        if (auto* img = m_rewardPanel->GetImage())
            img->texture = "Textures/LuckyBoard/cell_" +
                           std::to_string(UIPopUpLuckyBoardModel::BackgroundIndex(m_reward->Quantity));
        if (engine::Node* icon = m_rewardPanel->Find("Icon"))
            if (auto* img = icon->GetImage())
                img->texture = ICONS[UIPopUpLuckyBoardModel::IconIndex(m_reward->GiftType)];
    }
    if (m_txtReward)
        if (auto* t = m_txtReward->GetText())
            t->text = BoosterName(m_reward->GiftType) + " x" + std::to_string(m_reward->Quantity);
    // Pulses between 1 and 1.1 without end, until the next ShowClaimPanel or OnDisable kills it.
    if (e && m_btnClaimX2)
        engine::Tweens::Scale(*e, *m_btnClaimX2, 1.1f, 0.5f)
            .SetDelay(m_fadeDuration)
            .SetLoops(-1, engine::LoopType::Yoyo)
            .SetEase("InOutSine");
}

void UIPopUpLuckyBoard::OnClickClaim() {
    if (!m_reward || m_isSpinning || m_isClaiming) return;
    m_s.sound.PlayButtonSound();
    Claim(m_reward->Quantity);
}

void UIPopUpLuckyBoard::OnClickClaimX2() {
    if (!m_reward || m_isSpinning || m_isClaiming) return;
    m_s.sound.PlayButtonSound();
    m_s.ads.ShowRewardedAds(PLACEMENT_CLAIM_X2, [this] {
        // Checked again after the advert, since the prize may have been claimed or the dialog
        // hidden meanwhile.
        if (!m_reward || m_isClaiming || !GetNode().ActiveInHierarchy()) return;
        Claim(m_reward->Quantity * 2);
    });
}

// Marks the prize's cell as claimed in the profile and on screen, adds the boosters and saves, and
// then starts the animation. Because the grant comes first, hiding the dialog during the flight
// does not cost the player the prize.
void UIPopUpLuckyBoard::Claim(int quantity) {
    // Set before anything is granted, so that a second press cannot grant the prize twice.
    m_isClaiming = true;
    ProfileManager& profile = m_s.profile;
    profile.Change(true, [&](UserDataModel& r) {
        for (auto& cell : r.LuckyBoardData.ListItemLuckyBoard)
            if (cell.Id == m_reward->ID) cell.Claimed = true;
    });
    for (UILuckyBoardItem* cell : m_listItems)
        if (cell->Data.Id == m_reward->ID) cell->SetClaimed(true);
    switch (m_reward->GiftType) {
        case GiftTypeDataModel::BoosterShuffle:
            profile.SetShuffleCount(profile.ShuffleCount() + quantity);
            break;
        case GiftTypeDataModel::BoosterUndo:
            profile.SetUndoCount(profile.UndoCount() + quantity);
            break;
        case GiftTypeDataModel::BoosterPop:
            profile.SetPopCount(profile.PopCount() + quantity);
            break;
        case GiftTypeDataModel::BoosterExtraSlot:
            profile.SetExtraSlotCount(profile.ExtraSlotCount() + quantity);
            break;
        case GiftTypeDataModel::BoosterAutoSelect:
            profile.SetAutoSelecCount(profile.AutoSelecCount() + quantity);
            break;
        default:
            break;
    }
    profile.SaveLocalUserData(true);
    StartCoroutine(ClaimReward(quantity));
}

engine::Task UIPopUpLuckyBoard::ClaimReward(int quantity) {
    engine::Engine* e = GetEngine();
    // Shows the amount really granted, so a prize of 2 reads x4 after the doubling advert.
    if (m_txtReward)
        if (auto* t = m_txtReward->GetText())
            t->text = BoosterName(m_reward->GiftType) + " x" + std::to_string(quantity);
    if (e && m_board) engine::Tweens::Fade(*e, *m_board, 0.0f, m_fadeDuration);
    if (e && m_claimPanel) engine::Tweens::Fade(*e, *m_claimPanel, 0.0f, m_fadeDuration);
    co_await engine::Wait(m_fadeDuration * 0.5f);
    // The rest of the dialog draws back while the prize flies, so that it is seen landing on
    // the home's play button.
    if (e)
        for (const auto& part : GetNode().Children())
            if (part.get() != m_rewardPanel && part.get() != m_board && part.get() != m_claimPanel)
                engine::Tweens::Fade(*e, *part, 0.0f, m_scaleUpDuration + m_scaleDownDuration);
    if (e && m_rewardPanel) {
        engine::Vec2 target = m_rewardPanel->position;
        // A position is relative to the node's parent, so the button's world position is converted
        // into that parent's space.
        if (m_homePlayButton && m_rewardPanel->Parent())
            target = m_rewardPanel->Parent()->WorldToLocal(m_homePlayButton->WorldPosition());
        auto seq = e->Tweens().CreateSequence(m_rewardPanel);
        seq.Append(engine::Tweens::Scale(*e, *m_rewardPanel, m_scaleUpSize, m_scaleUpDuration)
                       .SetEase(m_easeScaleUp));
        seq.Append(engine::Tweens::Scale(*e, *m_rewardPanel, m_scaleDownSize, m_scaleDownDuration)
                       .SetEase(m_easeScaleDown));
        seq.Append(engine::Tweens::Move(*e, *m_rewardPanel, target, m_moveDuration).SetEase(m_easeMove));
    }
    // As long as the three parts of the sequence together, so the chime falls on the landing.
    co_await engine::Wait(m_scaleUpDuration + m_scaleDownDuration + m_moveDuration);
    // The prize lands on the play button, where the boosters are used: a chime and a pulse.
    m_s.sound.PlaySound(SoundManager::REWARD_LAND);
    if (m_menuHome && m_homePlayButton) m_menuHome->OnItemHitButton(*m_homePlayButton);
    if (m_rewardPanel) {
        m_rewardPanel->SetActive(false);
        // Undoes the move made by ShowClaimPanel and restores place and size, ready for the next
        // prize.
        if (m_board) m_rewardPanel->SetParent(*m_board, false);
        m_rewardPanel->position = m_defaultRewardAnchorPos;
        m_rewardPanel->scale = {1, 1};
    }
    ChooseRollButtons();
    m_isClaiming = false;
    ClosePopUp(false, false);
}

void UIPopUpLuckyBoard::ClosePopUp(bool hasSound, bool closeByButtonBack) {
    // Holds for each way of closing, the back button included; the dialog can go once Roll has
    // cleared the flag.
    if (m_isSpinning) return;
    UIPopUp::ClosePopUp(hasSound, closeByButtonBack);
}

void UIPopUpLuckyBoard::PlayBear(const char* clip, bool loop) {
    if (m_bear && m_bear->Loaded()) m_bear->SetAnimation(clip, loop);
}

float UIPopUpLuckyBoard::BearClipLength(const char* clip) const {
    // Zero while no skeleton is loaded, so Roll goes on without waiting for clips that cannot
    // play.
    return m_bear && m_bear->Loaded() ? m_bear->ClipDuration(clip) : 0.0f;
}

}  // namespace Brivane::Tessly
