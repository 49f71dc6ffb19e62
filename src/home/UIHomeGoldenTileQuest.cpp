// The golden quest panel.
//
// Sections:
//   1. helpers: the gifts' pictures, a node's place in another's space, Pop, Sparkle
//   2. Awake, Start, OnDisable
//   3. setting the panel up: the step, its gift, the bar's start (StepIndex, Setup, ShowPanel)
//   4. the quest's period on the local clock (LocalNow, UpdateQuestPeriod)
//   5. the step's gift: showing it, paying it (SetGoldenGift, GetGoldenReward, PayCompletedStep)
//   6. the bar, its value and the time left (SetBar, ValueText, TimeText, DisplayLeftTime)
//   7. the frame update
//   8. the gold flying in, the bar moving, the gift won (SpawnItem, MoveBar, IEAddGold)
#include "home/UIHomeGoldenTileQuest.h"

#include <algorithm>
#include <memory>

#include "config/GameManager.h"
#include "engine/EngineCore.h"
#include "engine/core/Random.h"
#include "engine/resource/ObjectPool.h"
#include "engine/scene/Node.h"
#include "engine/scene/NodeTweens.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/task/Task.h"
#include "engine/tween/TweenManager.h"
#include "framework/SoundManager.h"
#include "framework/TimeHelper.h"
#include "home/UIHomeGoldenTileQuestModel.h"
#include "home/UIUserInformation.h"
#include "profile/BVPlayerPrefsDefine.h"
#include "profile/EarnedRewards.h"
#include "profile/LifeManager.h"
#include "profile/ProfileManager.h"

namespace Brivane::Tessly {

namespace {
// Pictures of the gift kinds, by GiftType − 1.
constexpr const char* REWARD_SPRITES[] = {"Textures/UI/coin",
                                          "Textures/UI/booster_shuffle",
                                          "Textures/UI/booster_undo",
                                          "Textures/UI/booster_pop",
                                          "Textures/UI/hammer",
                                          "Textures/Home/unlimited",
                                          "Textures/UI/booster_extraslot",
                                          "Textures/UI/booster_autoselect"};

const char* RewardSprite(GiftTypeDataModel type) {
    // A kind of 0, or one beyond the table, falls outside the range and gets the plain gold
    // picture instead of reading past the array.
    const int i = int(type) - 1;
    return i >= 0 && i < int(std::size(REWARD_SPRITES)) ? REWARD_SPRITES[i] : "Textures/UI/golden";
}

// Where `target` sits in the space of `parent`'s children.
engine::Vec2 LocalOf(engine::Node& parent, engine::Node* target) {
    // Goes through world space because the two nodes may sit in different branches with their own
    // offsets and scales. A null target gives the parent's origin.
    return target ? parent.WorldToLocal(target->WorldPosition()) : engine::Vec2{0, 0};
}
// A little pop: up past its size and back with a bounce.
void Pop(engine::Engine& e, engine::Node* n, float peak) {
    if (!n) return;
    // Golds land 0.2 s apart while a pop lasts 0.4 s, so pops overlap. Killing the running one and
    // resetting the scale keeps them from building on each other.
    e.Tweens().Kill(n);
    n->scale = {1, 1};
    auto seq = e.Tweens().CreateSequence(n);
    seq.Append(engine::Tweens::Scale(e, *n, peak, 0.1f).SetEase("OutQuad"));
    seq.Append(engine::Tweens::Scale(e, *n, 1.0f, 0.3f).SetEase("OutBack"));
}

// A burst of light that grows and fades over `at` (in `parent`'s space).
void Sparkle(engine::Engine& e, engine::Node& parent, engine::Vec2 at) {
    engine::Node& s = parent.CreateChild("Sparkle");
    s.size = {260, 260};
    engine::Image& img = s.AddImage();
    img.texture = "Textures/Chest/sparkle";
    // The burst is decoration only and must not take clicks from what lies under it.
    img.raycastTarget = false;
    s.position = at;
    s.scale = {0.3f, 0.3f};
    engine::Tweens::Scale(e, s, 1.5f, 0.6f).SetEase("OutQuad");
    // Both tweens last 0.6 s, and the node removes itself when the fade ends, so the caller keeps
    // no reference to it.
    engine::Tweens::Fade(e, s, 0.0f, 0.6f).SetEase("InQuad").OnComplete([&s] { s.Destroy(); });
}
}  // namespace

void UIHomeGoldenTileQuest::Awake() {
    engine::Node& n = GetNode();
    m_txtCurrentPercent = n.FindDeep("TxtGoldValue");
    m_goldenSlider = n.FindDeep("GoldBarFill");
    m_imgRewardType = n.FindDeep("ImgGold");
    m_goldParent = n.FindDeep("GoldParent");
    // The panel itself stands in, so m_goldParent can be dereferenced without a check after Awake.
    if (!m_goldParent) m_goldParent = &n;
    m_txtRewardCount = n.FindDeep("TxtRewardCount");
    m_imgReward = n.FindDeep("ImgReward");
    m_txtTime = n.FindDeep("TxtTimeLeft");
    m_fxFillGoldBar = n.FindDeep("FxFillGoldBar");
    // The button, the information bar and the flight targets are looked up in the parent, as they
    // lie beside the panel and not in it.
    engine::Node* bar = n.Parent();
    m_btnGolden = bar ? bar->FindDeep("BtnGolden") : nullptr;
    m_userInfo = bar ? bar->GetBehaviour<UIUserInformation>() : nullptr;
    m_positionsReward.clear();
    // The order matters: RewardTarget's result is used as an index into this list. A node that is
    // not found still gets a null entry, so the later ones keep their places.
    for (const char* name : {"ImgCoin", "ImgHeart", "ImgHammer"})
        m_positionsReward.push_back(bar ? bar->FindDeep(name) : nullptr);
}

void UIHomeGoldenTileQuest::Start() {
    Setup();
    // Setup sets m_timerRunning only when the quest is open, so a closed quest starts no flight.
    if (m_timerRunning) StartCoroutine(IEAddGold());
}

// Cleans up a flight cut short. Items that already landed stay listed in m_spawned after their
// return to the pool, so only those still active are returned here.
void UIHomeGoldenTileQuest::OnDisable() {
    engine::Engine* e = GetEngine();
    for (engine::Node* item : m_spawned) {
        if (!e) break;
        e->Tweens().Kill(item);  // their callbacks reach back into this panel
        if (item->ActiveSelf()) e->Pool().Return(*item);
    }
    m_spawned.clear();
    m_isAnimating = false;
}

// Gives the stored index as it is, which may lie past the last step; PayCompletedStep normalizes
// it before using it as an index.
int UIHomeGoldenTileQuest::StepIndex() const {
    return m_prefs.GetInt(BVPlayerPrefsDefine::GOLDEN_LEVEL_INDEX, 0);
}

// Loads the current step and settles a completed one: gold and step index are stored at once,
// while the gift is only noted for PayCompletedStep. The bar is left at its value before the new
// gold, from where IEAddGold counts up. All this happens even when the quest is closed; only the
// timer and the flight depend on it being open.
void UIHomeGoldenTileQuest::Setup() {
    engine::PreferenceStore& prefs = m_prefs;
    ProfileManager& profile = m_profile;
    // A negative result means there is no step to play, which leaves the target at 0 and the gift
    // display untouched.
    const int index =
        m_game.NormalizeGoldenQuestIndex(prefs.GetInt(BVPlayerPrefsDefine::GOLDEN_LEVEL_INDEX, 0));
    if (index >= 0 && index != prefs.GetInt(BVPlayerPrefsDefine::GOLDEN_LEVEL_INDEX, 0))
        prefs.SetInt(BVPlayerPrefsDefine::GOLDEN_LEVEL_INDEX, index);
    const GoldenTileQuestStep* step =
        index >= 0 ? &m_game.GoldenTilesData().ListGoldenTileQuestSteps[std::size_t(index)] : nullptr;
    m_maxValueGolden = step ? step->TargetGoldenTileCount : 0;
    if (step) {
        SetGoldenGift(step->Gift.GiftType, step->Gift.Amount);
        m_valuePointTarget = step->Gift.Amount;
    }
    // Taken before SetGold below lowers the amount, because IEAddGold derives the start of its
    // count from the gold as it was before the step was paid for.
    m_currentGold = profile.Gold();
    // Only peeked at, so the amount is still there for IEAddGold, which takes it when the flight
    // begins.
    const int earned = m_profile.Earned().Peek(EarnedRewards::Kind::Gold);
    const GoldenQuestSetup s = UIHomeGoldenTileQuestModel::Setup(m_currentGold, earned, m_maxValueGolden);
    m_canGetChest = s.Completed;
    if (s.Completed) {
        // Copied because the index moves on below and PayCompletedStep puts the next step's gift
        // on the panel before it pays this one.
        m_completedGiftType = step->Gift.GiftType;
        m_completedGiftValue = step->Gift.Amount;
        profile.SetGold(s.GoldAfter);
        profile.SaveLocalUserData(true);
        prefs.SetInt(BVPlayerPrefsDefine::GOLDEN_LEVEL_INDEX, index + 1);
    }
    m_shownValue = s.ShownStart;
    SetBar(m_maxValueGolden > 0 ? float(s.ShownStart) / float(m_maxValueGolden) : 0);
    SetValueText(s.ShownStart);

    const bool open = m_game.CheckIsOpenGoldenMap();
    ShowPanel(open);
    m_timerRunning = open;
    if (!open) return;
    // The period must be set first, since the time left is counted from m_questStart.
    UpdateQuestPeriod();
    DisplayLeftTime();
}

void UIHomeGoldenTileQuest::ShowPanel(bool shown) {
    // The panel itself opens the quest's popup (its "?" says so); the old round button
    // beside it stays hidden.
    GetNode().SetActive(shown);
    if (m_btnGolden) m_btnGolden->SetActive(false);
}

std::chrono::local_seconds UIHomeGoldenTileQuest::LocalNow() const {
    using namespace std::chrono;
    engine::Engine* e = GetEngine();
    const system_clock::time_point now = e ? e->Wall().LocalNow() : system_clock::now();
    // The engine's clock already gives local time, so its count is relabelled as local_seconds
    // without a zone conversion. The floor drops fractions of a second.
    return local_seconds{floor<seconds>(now).time_since_epoch()};
}

void UIHomeGoldenTileQuest::UpdateQuestPeriod() {
    const UserDataModel& record = m_profile.UserData();
    std::optional<std::chrono::local_seconds> stored =
        TimeHelper::ParseLocalDateTime(record.GoldenQuestStart);
    // When the profile holds no readable start, the day stored in the preferences is tried. If
    // that fails too, PeriodStart receives an empty optional.
    if (!stored)
        stored = TimeHelper::ParseLocalDateTime(m_prefs.GetString(BVPlayerPrefsDefine::DAILY_REWARD_DAY, ""));
    m_questStart = UIHomeGoldenTileQuestModel::PeriodStart(stored, LocalNow(),
                                                           m_game.GoldenTilesData().TargetQuestDurationAsDay);
    const std::string text = TimeHelper::FormatDateTime(m_questStart);
    // Unchanged text returns early, so the profile is changed only when a new period begins.
    if (text == record.GoldenQuestStart) return;
    m_profile.Change(false, [&](UserDataModel& r) { r.GoldenQuestStart = text; });
}

// Changes what the panel shows and m_giftType only. What gets paid is held in the m_completedGift
// fields.
void UIHomeGoldenTileQuest::SetGoldenGift(GiftTypeDataModel type, int value) {
    m_giftType = type;
    if (m_txtRewardCount)
        if (auto* t = m_txtRewardCount->GetText()) t->text = std::to_string(value);
    if (m_imgReward)
        if (auto* img = m_imgReward->GetImage()) img->texture = RewardSprite(type);
}

// Adds a gift to the player's account. The boosters leave the switch and share the one save at the
// end; coins, points and unlimited life return before it. A kind not listed pays nothing.
void UIHomeGoldenTileQuest::GetGoldenReward(GiftTypeDataModel type, int value) {
    ProfileManager& p = m_profile;
    switch (type) {
        case GiftTypeDataModel::Coin:
            p.CurrencyCoinEarn(value, ProfileManager::CURRENCY_GOLDEN_REWARD);
            return;
        case GiftTypeDataModel::BoosterShuffle:
            p.SetShuffleCount(p.ShuffleCount() + value);
            break;
        case GiftTypeDataModel::BoosterUndo:
            p.SetUndoCount(p.UndoCount() + value);
            break;
        case GiftTypeDataModel::BoosterPop:
            p.SetPopCount(p.PopCount() + value);
            break;
        case GiftTypeDataModel::BoosterExtraSlot:
            p.SetExtraSlotCount(p.ExtraSlotCount() + value);
            break;
        case GiftTypeDataModel::BoosterAutoSelect:
            p.SetAutoSelecCount(p.AutoSelecCount() + value);
            break;
        case GiftTypeDataModel::Point:
            p.SetPoint(p.Point() + value);
            return;
        case GiftTypeDataModel::UnlimitedLife:
            m_lives.AddUnimilitedLife(value);
            return;
        default:
            return;
    }
    p.SaveLocalUserData(true);
}

void UIHomeGoldenTileQuest::PayCompletedStep() {
    // Setup has already advanced the stored index, so this is the step after the completed one. A
    // negative result leaves the old gift on show.
    const int next = m_game.NormalizeGoldenQuestIndex(StepIndex());
    if (next >= 0) {
        const GoldenTileQuestStep& step = m_game.GoldenTilesData().ListGoldenTileQuestSteps[std::size_t(next)];
        m_maxValueGolden = step.TargetGoldenTileCount;
        m_valuePointTarget = step.Gift.Amount;
        SetGoldenGift(step.Gift.GiftType, step.Gift.Amount);
    }
    // Uses the noted gift, as m_giftType may by now describe the next step.
    GetGoldenReward(m_completedGiftType, m_completedGiftValue);
    // Cleared so that the same completion is not paid a second time.
    m_canGetChest = false;
}

// Jumps straight to the profile's gold without a count or a tween, for the case where nothing
// flies in.
void UIHomeGoldenTileQuest::ShowGoldenValue() {
    const int gold = m_profile.Gold();
    m_shownValue = gold;
    SetBar(m_maxValueGolden > 0 ? float(gold) / float(m_maxValueGolden) : 0);
    SetValueText(gold);
}

void UIHomeGoldenTileQuest::SetBar(float value) {
    // Clamped because the gold may exceed the target: 120 of 100 fills the bar and no more.
    if (m_goldenSlider)
        if (auto* img = m_goldenSlider->GetImage()) img->fillAmount = std::clamp(value, 0.0f, 1.0f);
}

float UIHomeGoldenTileQuest::BarValue() const {
    auto* img = m_goldenSlider ? m_goldenSlider->GetImage() : nullptr;
    return img ? img->fillAmount : 0.0f;
}

void UIHomeGoldenTileQuest::SetValueText(int shown) {
    if (m_txtCurrentPercent)
        if (auto* t = m_txtCurrentPercent->GetText())
            t->text = std::to_string(shown) + "/" + std::to_string(m_maxValueGolden);
}

std::string UIHomeGoldenTileQuest::ValueText() const {
    auto* t = m_txtCurrentPercent ? m_txtCurrentPercent->GetText() : nullptr;
    return t ? t->text : "";
}

std::string UIHomeGoldenTileQuest::TimeText() const {
    auto* t = m_txtTime ? m_txtTime->GetText() : nullptr;
    return t ? t->text : "";
}

long long UIHomeGoldenTileQuest::SecondsLeft() const {
    using namespace std::chrono;
    // A period of 7 days that began 2 days ago leaves 5 days, or 432000 seconds. After the end the
    // result is negative, which DisplayLeftTime treats like 0.
    const auto end = m_questStart + days{m_game.GoldenTilesData().TargetQuestDurationAsDay};
    return duration_cast<seconds>(end - LocalNow()).count();
}

void UIHomeGoldenTileQuest::DisplayLeftTime() {
    if (SecondsLeft() <= 0) {
        // The period ran out: golden mode is decided by level again and the next period
        // begins where this one ended.
        const bool open = m_game.CheckIsOpenGoldenMap();
        if (!open) {
            m_timerRunning = false;
            ShowPanel(false);
            return;
        }
        // Moves m_questStart on before the text is written, so the label shows the time left in
        // the new period and not zero.
        UpdateQuestPeriod();
    }
    if (m_txtTime)
        if (auto* t = m_txtTime->GetText()) t->text = UIHomeGoldenTileQuestModel::TimeLeftText(SecondsLeft());
}

void UIHomeGoldenTileQuest::Update(float dt) {
    if (!m_timerRunning) return;
    m_timeCount += dt;
    if (m_timeCount < 1.0f) return;
    // The part above one second is dropped. This adds up to no error, because the time left is
    // read from the clock again and not counted down.
    m_timeCount = 0;
    DisplayLeftTime();
}

engine::Node* UIHomeGoldenTileQuest::SpawnItem(const char* templateName, engine::Node& parent,
                                               engine::Vec2 at) {
    engine::Engine* e = GetEngine();
    engine::Node* n = e ? e->Pool().Spawn(templateName, parent) : nullptr;
    // Null when there is no engine or the pool gives nothing; callers leave such items out of
    // their lists and so do not wait for them.
    if (!n) return nullptr;
    // Position, scale and opacity are set afresh, since a pooled node may carry the values of its
    // last use.
    n->position = at;
    n->scale = {0.3f, 0.3f};
    n->opacity = 1;
    // Scatters the items by up to 100 units on both axes, so they do not lie on top of each other
    // before they fly.
    const engine::Vec2 to =
        at + engine::Vec2{float(engine::Random::Range(-100, 100)), float(engine::Random::Range(-100, 100))};
    engine::Tweens::Move(*e, *n, to, 0.3f);
    engine::Tweens::Scale(*e, *n, 1.0f, 0.5f).SetEase("OutElastic");
    // Listed so that OnDisable can stop its tweens and return it if the flight is cut short.
    m_spawned.push_back(n);
    return n;
}

engine::Task UIHomeGoldenTileQuest::MoveBar(float to, float duration) {
    engine::Engine* e = GetEngine();
    if (m_fxFillGoldBar) m_fxFillGoldBar->SetActive(true);
    if (e && m_goldenSlider)
        engine::Tweens::FillAmount(*e, *m_goldenSlider, std::clamp(to, 0.0f, 1.0f), duration);
    // Waits by time and not for the tween, so the effect is switched off even when there is no bar
    // to fill.
    co_await engine::Wait(duration);
    if (m_fxFillGoldBar) m_fxFillGoldBar->SetActive(false);
}

// Plays the gold won since the last visit: golds appear one by one, fly to the icon and count the
// value up. For a completed step the gift then bursts out, is paid and flies to its place in the
// bar above. At the end the bar refills to the gold left for the step now shown. It relies on the
// fields Setup filled.
engine::Task UIHomeGoldenTileQuest::IEAddGold() {
    engine::Engine* e = GetEngine();
    // The information bar flies its own rewards in first.
    co_await engine::WaitUntil([this] { return !m_userInfo || !m_userInfo->IsFlying(); });
    const int earned = m_profile.Earned().Peek(EarnedRewards::Kind::Gold);
    if (earned == 0 || !e) {
        // Nothing to fly in (the gold was won in an earlier run): a completed step still pays.
        if (m_canGetChest) PayCompletedStep();
        ShowGoldenValue();
        co_return;
    }
    m_isAnimating = true;
    // Taken before the first wait of the flight, so the same gold is not flown in again the next
    // time.
    m_profile.Earned().Take(EarnedRewards::Kind::Gold);
    // A local copy of the completed or running step's target for the landings to count against;
    // PayCompletedStep puts the next step's target into m_maxValueGolden.
    const int target = m_maxValueGolden;
    // With 105 gold of which 10 are new, the count starts at 95 and rises by one landing at a
    // time.
    m_shownValue = m_currentGold - earned;
    // A completed step fills the bar to the end; otherwise it stops at the share reached, such as
    // 40 of 100 at 0.4.
    const float barEnd = m_canGetChest ? 1.0f : (target > 0 ? float(m_currentGold) / float(target) : 0.0f);

    std::vector<engine::Node*> golds;
    std::vector<engine::Node*> gifts;
    m_landed = 0;
    m_arrived = 0;
    for (int i = 0; i < earned; ++i) {
        if (engine::Node* g = SpawnItem(GOLD_TEMPLATE, *m_goldParent, {0, 0})) golds.push_back(g);
        co_await engine::Wait(0.2);
    }
    co_await engine::Wait(0.2);
    const engine::Vec2 icon = LocalOf(*m_goldParent, m_imgRewardType);
    bool barStarted = false;
    // Backwards, so the gold that appeared last leaves first.
    for (auto it = golds.rbegin(); it != golds.rend(); ++it) {
        engine::Node* g = *it;
        // Runs when a gold reaches the icon. It counts the landing for the wait below and returns
        // the node last, after all other work with it is done.
        engine::Tweens::Move(*e, *g, icon, 0.5f).OnComplete([this, g, e, target] {
            ++m_landed;
            bool wrapped = false;
            m_shownValue = UIHomeGoldenTileQuestModel::CountUp(m_shownValue, target, &wrapped);
            SetValueText(m_shownValue);
            m_sound.PlaySound(SoundManager::REWARD_LAND);
            Pop(*e, m_imgRewardType, 1.25f);
            // The count passed the step's target, so the bar starts again from empty and moves to
            // the gold that remains, which Setup has already stored in the profile.
            if (wrapped && m_goldenSlider) {
                SetBar(0);
                const int gold = m_profile.Gold();
                StartCoroutine(MoveBar(target > 0 ? float(gold) / float(target) : 0, 2.0f));
            }
            e->Pool().Return(*g);
        });
        co_await engine::Wait(0.2);
        // The bar is started once for the whole batch, 0.2 s after the first gold sets off and so
        // 0.3 s before that one lands.
        if (!barStarted) {
            barStarted = true;
            StartCoroutine(MoveBar(barEnd, 2.0f));
        }
    }
    const int sent = int(golds.size());
    // The last gold flies for 0.5 s and the loop has already waited 0.2 s of it, so 0.4 s normally
    // covers the rest; the wait below makes sure that all have landed. With none spawned, `sent`
    // is 0 and it passes at once.
    co_await engine::Wait(0.4);
    co_await engine::WaitUntil([this, sent] { return m_landed >= sent; });

    if (m_canGetChest) {
        // The step's gift is won: it pops in a burst of light before it flies out.
        m_sound.PlaySound(SoundManager::OPEN_CHEST);
        Pop(*e, m_imgReward, 1.4f);
        Sparkle(*e, *m_goldParent, LocalOf(*m_goldParent, m_imgReward));
        co_await engine::Wait(0.4);
        // Kept locally for both the pictures and the target, because the panel turns to the next
        // step halfway through.
        const GiftTypeDataModel type = m_completedGiftType;
        const int count = UIHomeGoldenTileQuestModel::RewardItemCount(m_completedGiftValue);
        for (int i = 0; i < count; ++i) {
            if (engine::Node* g =
                    SpawnItem(GOLD_TEMPLATE, *m_goldParent, LocalOf(*m_goldParent, m_imgReward))) {
                if (auto* img = g->GetImage()) img->texture = RewardSprite(type);
                gifts.push_back(g);
            }
            co_await engine::Wait(0.05);
        }
        // Paid before the gifts fly, so the profile already holds the reward when they arrive. It
        // must come after the loop above, as it swaps the picture on m_imgReward that the gifts
        // emerge from.
        PayCompletedStep();
        engine::Node* to = m_positionsReward[std::size_t(UIHomeGoldenTileQuestModel::RewardTarget(type))];
        for (auto it = gifts.rbegin(); it != gifts.rend(); ++it) {
            engine::Node* g = *it;
            // Without a target node the gift moves to where it already is. The tween still
            // completes, so m_arrived reaches its count and the wait below can end.
            const engine::Vec2 dest = to ? g->Parent()->WorldToLocal(to->WorldPosition()) : g->position;
            engine::Tweens::Move(*e, *g, dest, 0.5f).OnComplete([this, g, e] {
                ++m_arrived;
                m_sound.PlaySound(SoundManager::REWARD_LAND);
                e->Pool().Return(*g);
            });
            co_await engine::Wait(0.2);
        }
        const int giftCount = int(gifts.size());
        co_await engine::Wait(0.4);
        co_await engine::WaitUntil([this, giftCount] { return m_arrived >= giftCount; });
    }
    // The bar drops to empty and refills to the current gold against the target now in force,
    // which is the next step's if one was just paid.
    SetBar(0);
    const int gold = m_profile.Gold();
    m_shownValue = gold;
    SetValueText(gold);
    if (m_fxFillGoldBar) m_fxFillGoldBar->SetActive(true);
    if (m_goldenSlider)
        engine::Tweens::FillAmount(
            *e, *m_goldenSlider,
            m_maxValueGolden > 0 ? std::clamp(float(gold) / float(m_maxValueGolden), 0.0f, 1.0f) : 0, 1.0f);
    co_await engine::Wait(1.0);
    if (m_fxFillGoldBar) m_fxFillGoldBar->SetActive(false);
    // By now the golds and gifts have gone back to the pool. Forgetting them keeps a later
    // OnDisable from touching nodes that the pool may have handed out again.
    m_spawned.clear();
    m_isAnimating = false;
}

}  // namespace Brivane::Tessly
