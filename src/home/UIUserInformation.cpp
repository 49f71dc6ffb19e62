// The home screen's information bar and its reward fly-in.
//
// Sections:
//   1. helpers: node texts, top items, a node's place in another's space
//   2. Awake, Start, CoinAdsOffered, OnDisable
//   3. the counters' events: coins, points, lives; a gain flying in (StartGain, FlyGain)
//   4. showing coins, points and lives; the life timer (FormatTime, LifeTimerText, SetupLife)
//   5. the frame update
//   6. the buttons: coins for an advert, lives, points, settings, golden mode
//   7. the reward fly-in: spawning and returning flying icons, AnimTakeReward
//   8. the flights of coins, lives and points (FlyCoins, FlyLives, FlyPoints)
#include "home/UIUserInformation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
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
#include "engine/ui/Click.h"
#include "framework/EventDispatcher.h"
#include "framework/SoundManager.h"
#include "framework/UILoadingSceneController.h"
#include "framework/UIPopUpManager.h"
#include "framework/UIPopUpSetting.h"
#include "home/HomeWidgets.h"
#include "home/UIPopUpPointRequired.h"
#include "home/UIPopupGolden.h"
#include "profile/EarnedRewards.h"
#include "profile/LifeManager.h"
#include "profile/ProfileManager.h"

namespace Brivane::Tessly {
namespace {
// Keeps the coin, point and life counters in step with the profile and flies icons into them when
// something is gained. Start shows each value less what EarnedRewards still holds, and
// AnimTakeReward then flies that part in; later gains come through the change events, StartGain
// and FlyGain. The shown values are kept apart from the profile's, and their difference is the
// gain. m_isFlying keeps the event handlers from starting a second flight, since the flights share
// m_flying and m_flyBase.
void SetNodeText(engine::Node* n, const std::string& text) {
    if (n)
        if (auto* t = n->GetText()) {
            // SetupLife at times binds the timer label to the FULL term, so the term is dropped
            // before plain text goes in.
            t->term.clear();
            t->text = text;
        }
}
// Reuses a UITopItem already on the node, so a box does not get a second one. A missing box gives
// null, which the landing callbacks test for.
UITopItem* TopItem(engine::Node* n, SoundManager& sound) {
    if (!n) return nullptr;
    if (auto* t = n->GetBehaviour<UITopItem>()) return t;
    return &n->AddBehaviour<UITopItem>(sound);
}
// Where `target` is, in the space of `parent`.
engine::Vec2 InSpaceOf(const engine::Node& parent, const engine::Node* target) {
    return target ? parent.WorldToLocal(target->WorldPosition()) : engine::Vec2{0, 0};
}
}  // namespace

void UIUserInformation::Awake() {
    engine::Node& n = GetNode();
    m_txtCoin = n.FindDeep("TxtCoin");
    m_txtPoint = n.FindDeep("TxtPoint");
    m_txtLife = n.FindDeep("TxtLife");
    m_txtLifeCountDown = n.FindDeep("TxtLifeCountDown");
    m_objLifeUnlimited = n.FindDeep("LifeUnlimited");
    m_imgCoinPos = n.FindDeep("ImgCoin");
    m_imgHammerPos = n.FindDeep("ImgHammer");
    // The next three nodes are searched for from the parent, because they may lie beside the bar
    // and not under it. A bar without a parent searches itself.
    engine::Node* screen = n.Parent() ? n.Parent() : &n;
    m_boardBlockScene = screen->FindDeep("BoardBlockScene");
    m_rewardPosition = screen->FindDeep("RewardPosition");
    m_btnDaily = screen->FindDeep("BtnDaily");
    if (m_boardBlockScene) m_boardBlockScene->SetActive(false);
    m_topItemCoin = TopItem(n.FindDeep("BoxCoin"), m_s.sound);
    m_topItemLife = TopItem(n.FindDeep("BoxLife"), m_s.sound);
    m_topItemPoin = TopItem(n.FindDeep("BoxPoint"), m_s.sound);
    auto bind = [&n](const char* handler, const std::function<void()>& fn) {
        engine::BindClick(n, handler, fn);
    };
    bind("OnButtonCoin", [this] { OnButtonCoin(); });
    bind("OnButtonLife", [this] { OnButtonLife(); });
    bind("OnButtonPoint", [this] { OnButtonPoint(); });
    bind("OnButtonSetting", [this] { OnButtonSetting(); });
    bind("OnButtonGolden", [this] { OnButtonGolden(); });
}

void UIUserInformation::Start() {
    EventDispatcher& bus = m_s.bus;
    // Each listener added here is removed in OnDisable with the same event, method and object; a
    // new one needs its line in both places.
    bus.RegisterListener(BVEventID::CoinChanged, EventHandler::Bind<&UIUserInformation::OnCoinChanged>(this));
    bus.RegisterListener(EventID::PointChange, EventHandler::Bind<&UIUserInformation::OnPointChange>(this));
    bus.RegisterListener(EventID::LifeChange, EventHandler::Bind<&UIUserInformation::OnLifeChange>(this));
    m_listening = true;
    // What is still to fly in is not shown yet: each counter starts on the value before it,
    // and counts up only as the reward lands.
    const EarnedRewards& waiting = m_s.profile.Earned();
    ShowCoin(m_s.profile.Coin() - waiting.Peek(EarnedRewards::Kind::Coin));
    ShowPoint(m_s.profile.Point() - waiting.Peek(EarnedRewards::Kind::Hammer));
    SetupLife();
    // SetupLife has just written the full number, so the lives still to fly in are taken off
    // afterwards: 5 lives with 2 waiting show 3. Under unlimited life the number is hidden and
    // stays as it is.
    if (const int lives = waiting.Peek(EarnedRewards::Kind::Life); lives > 0 && !m_s.lives.IsUnlimitedLife())
        ShowLife(m_s.profile.Life() - lives);
    // The "+" offers coins for an advert only while the studio offers them.
    if (engine::Node* plus = GetNode().FindDeep("Plus")) plus->SetActive(CoinAdsOffered());
    // Started after the counters are lowered, since the flights raise them from there.
    StartCoroutine(AnimTakeReward());
}

// Start uses this to show or hide the "+", and OnButtonCoin asks again at the click.
bool UIUserInformation::CoinAdsOffered() const {
    return m_s.game.RemoteConfigData().ShowCoinAds;
}

void UIUserInformation::OnDisable() {
    // Nothing is removed unless Start has registered, and a second call does nothing.
    if (!m_listening) return;
    m_listening = false;
    EventDispatcher& bus = m_s.bus;
    bus.RemoveListener(BVEventID::CoinChanged, EventHandler::Bind<&UIUserInformation::OnCoinChanged>(this));
    bus.RemoveListener(EventID::PointChange, EventHandler::Bind<&UIUserInformation::OnPointChange>(this));
    bus.RemoveListener(EventID::LifeChange, EventHandler::Bind<&UIUserInformation::OnLifeChange>(this));
}

// A gain made on this screen flies in; a flight under way shows the final values when it ends.
void UIUserInformation::OnCoinChanged(const EventParam&) {
    if (m_isFlying) return;
    // The comparison is with the number on screen, so only a rise flies; a spend goes to the else
    // branch and shows at once.
    if (m_s.profile.Coin() > m_coinShown) {
        // Coins for an advert fly from the offer's "+N", while its dialog still shows.
        if (!m_origin && m_coinOffer && m_coinOffer->ActiveInHierarchy())
            SetRewardOrigin(m_coinOffer->WorldPosition());
        StartGain();
    } else {
        SetupCoin();
    }
}
void UIUserInformation::OnPointChange(const EventParam&) {
    if (m_isFlying) return;
    if (m_s.profile.Point() > m_pointShown)
        StartGain();
    else
        SetupPoint();
}
void UIUserInformation::OnLifeChange(const EventParam&) {
    if (m_isFlying) return;
    // Lives that come back by the clock simply show; a life won here (an advert's) flies in,
    // and so no longer waits for the next fly-in; a life won somewhere flies from there.
    EarnedRewards& waiting = m_s.profile.Earned();
    // The smaller of what is waiting and what is not yet shown. With 3 shown, 5 in the profile and
    // 1 waiting, one life flies and the other simply appears. After a loss the result is negative
    // and the life is just shown.
    const int won = std::min(waiting.Peek(EarnedRewards::Kind::Life), m_s.profile.Life() - m_lifeShown);
    if (won > 0) {
        waiting.Settle(EarnedRewards::Kind::Life, won);
        m_livesWon = won;
        StartGain();
    } else if (m_origin && m_s.profile.Life() > m_lifeShown) {
        StartGain();
    } else {
        SetupLife();
    }
}

void UIUserInformation::StartGain() {
    m_isFlying = true;  // at once, so the other changes of the same reward join this flight
    StartCoroutine(FlyGain());
}

// Flies coins, then points, then lives, each awaited before the next begins. Every stage is
// followed by a write of the profile's own value, so a counter ends right even if its flight
// returned early. The shared state is reset at the end, with m_isFlying last.
engine::Task UIUserInformation::FlyGain() {
    // The reward's other changes (its save, a second currency) land in the same frame.
    co_await engine::NextFrame();
    ProfileManager& profile = m_s.profile;
    if (engine::Engine* e = GetEngine(); e && m_rewardPosition) {
        // Without a set origin the icons start from world position {0, 0}. Either way the point is
        // converted, because flying icons are placed in the space of m_rewardPosition.
        const engine::Vec2 from = m_origin.value_or(engine::Vec2{0, 0});
        m_flyBase = m_rewardPosition->WorldToLocal(from);
    }
    // Measured after the frame's wait, so changes that joined this flight are counted too: 100
    // shown and 150 in the profile make a gain of 50.
    const int coins = profile.Coin() - m_coinShown;
    const int points = profile.Point() - m_pointShown;
    // Lives counted by OnLifeChange come first; otherwise a set origin makes the whole difference
    // fly. With neither, nothing flies and SetupLife below shows the number.
    const int lives = m_livesWon > 0 ? m_livesWon : m_origin ? profile.Life() - m_lifeShown : 0;
    m_livesWon = 0;
    if (coins > 0) co_await FlyCoins(coins);
    ShowCoin(profile.Coin());
    if (points > 0) co_await FlyPoints(points);
    ShowPoint(profile.Point());
    if (lives > 0) co_await FlyLives(lives);
    SetupLife();
    ReturnFlying();
    m_origin.reset();
    m_flyBase = {};
    m_isFlying = false;
}

void UIUserInformation::SetupCoin() {
    ShowCoin(m_s.profile.Coin());
}
void UIUserInformation::SetupPoint() {
    ShowPoint(m_s.profile.Point());
}

// ShowCoin, ShowPoint and ShowLife are where the shown values change together with their texts.
// Writing a text directly would leave the old value behind, and the next change event would work
// out a wrong gain.
void UIUserInformation::ShowCoin(int value) {
    m_coinShown = value;
    SetNodeText(m_txtCoin, std::to_string(value));
}
void UIUserInformation::ShowPoint(int value) {
    m_pointShown = value;
    SetNodeText(m_txtPoint, std::to_string(value));
}
void UIUserInformation::ShowLife(int value) {
    m_lifeShown = value;
    SetNodeText(m_txtLife, std::to_string(value));
}

// Minutes are not carried into hours, so 3725 seconds read "62:05". Negative input reads "00:00".
std::string UIUserInformation::FormatTime(int seconds) {
    if (seconds < 0) seconds = 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d", seconds / 60, seconds % 60);
    return buf;
}

void UIUserInformation::SetTimerText(const std::string& text) {
    SetNodeText(m_txtLifeCountDown, text);
}

std::string UIUserInformation::LifeTimerText() const {
    if (m_txtLifeCountDown)
        if (auto* t = m_txtLifeCountDown->GetText()) return t->text;
    return "";
}

bool UIUserInformation::IsUnlimitedShown() const {
    return m_objLifeUnlimited && m_objLifeUnlimited->ActiveSelf();
}

// Chooses among three looks: unlimited life with its remaining time, a full stock with the timer
// stopped, or a number with the time left from LifeManager. It also restarts m_secondRemaining, so
// it serves as the way to bring the timer back in line with LifeManager.
void UIUserInformation::SetupLife() {
    LifeManager& lives = m_s.lives;
    const int life = m_s.profile.Life();
    if (lives.IsUnlimitedLife()) {
        if (m_objLifeUnlimited) m_objLifeUnlimited->SetActive(true);
        if (m_txtLife) m_txtLife->SetActive(false);
        // The number is hidden here, yet its value is kept current; otherwise a later LifeChange
        // could take the old gap for a gain.
        m_lifeShown = life;
        m_isCountingDonwLife = true;
        m_secondRemaining = float(lives.SecondsUnlimitedRemaining());
        SetTimerText(FormatTime(int(m_secondRemaining)));
        return;
    }
    if (m_objLifeUnlimited) m_objLifeUnlimited->SetActive(false);
    if (m_txtLife) m_txtLife->SetActive(true);
    ShowLife(life);
    // Five lives or more count as full. OnButtonLife uses the same limit, so both must change
    // together.
    if (life > 4) {
        m_isCountingDonwLife = false;
        if (m_txtLifeCountDown)
            if (auto* t = m_txtLifeCountDown->GetText()) t->Bind("FULL", {}, "Full");
        return;
    }
    m_isCountingDonwLife = true;
    m_secondRemaining = float(lives.SecondsRemaining());
    SetTimerText(FormatTime(int(m_secondRemaining)));
}

void UIUserInformation::Update(float dt) {
    if (!m_isCountingDonwLife) return;
    m_timeCount += dt;
    // A long frame is caught up in whole steps and the rest is kept: with a step of 1, a dt of 2.5
    // ticks twice and carries 0.5 over.
    while (m_timeCount >= m_timeStep) {
        m_timeCount -= m_timeStep;
        m_secondRemaining -= 1;
        if (m_secondRemaining <= 0) {
            // At zero the state is read anew, since a life may have come back or unlimited life
            // ended. If that stops the countdown, the remaining steps are dropped.
            SetupLife();
            if (!m_isCountingDonwLife) return;
        } else {
            SetTimerText(FormatTime(int(m_secondRemaining)));
        }
    }
}

// The "+" of the coin counter: coins for watching a rewarded advert.
void UIUserInformation::OnButtonCoin() {
    if (!CoinAdsOffered()) return;
    m_s.sound.PlayButtonSound();
    m_popups.CreatePopupCoin("home");
    engine::Node* top = &GetNode();
    while (top->Parent()) top = top->Parent();
    // The offer's text is remembered so that OnCoinChanged can fly the coins from it. The search
    // starts at the topmost node because the dialog need not be under this bar.
    if (engine::Node* offer = top->FindDeep("UI_PopUp_AdsCoin")) m_coinOffer = offer->FindDeep("TxtCoin");
}

void UIUserInformation::OnButtonLife() {
    m_s.sound.PlayButtonSound();
    if (m_s.profile.Life() <= 4) m_popups.CreatePopupLifeRefill("home");
}

void UIUserInformation::OnButtonPoint() {
    m_s.sound.PlayButtonSound();
    // The callback adds the behaviour by hand, as its constructor needs the game and the profile.
    // Setup runs only if a popup came back.
    if (auto* p = m_popups.CreatePopUpWith<UIPopUpPointRequired>(
            "Prefabs/UI_PopUp_PointRequire", PopUpAppearType::ScaleSmallToBig, 0.4f,
            [this](engine::Node& n) { n.AddBehaviour<UIPopUpPointRequired>(m_s.game, m_s.profile); }))
        p->Setup();
}

void UIUserInformation::OnButtonSetting() {
    m_s.sound.PlayButtonSound();
    if (auto* p = m_popups.CreatePopUp<UIPopUpSetting>("Prefabs/UI_PopUp_Setting",
                                                       PopUpAppearType::ScaleSmallToBig, 0.4f))
        p->Setup(false);
}

void UIUserInformation::OnButtonGolden() {
    m_s.sound.PlayButtonSound();
    m_popups.CreatePopUpWith<UIPopupGolden>(
        UIPopupGolden::TEMPLATE, PopUpAppearType::ScaleSmallToBig, 0.4f,
        [this](engine::Node& n) { n.AddBehaviour<UIPopupGolden>(m_s.sound, m_s.game, m_s.profile); });
}

engine::Node* UIUserInformation::SpawnFlying(const std::string& name) {
    engine::Engine* e = GetEngine();
    if (!e || !m_rewardPosition) return nullptr;
    engine::Node* n = e->Pool().Spawn(name, *m_rewardPosition);
    if (!n) return nullptr;
    // Pooled icons may carry the position, scale, turn and opacity of their last flight, so all
    // four are set again. The position is local to m_rewardPosition, as m_flyBase is.
    n->position = m_flyBase;
    n->scale = {1, 1};
    n->rotation = 0;
    n->opacity = 1;
    m_flying.push_back(n);
    return n;
}

// Landed icons have been handed back by their own callbacks, so only those still active are
// returned here. The list is then emptied for the next flight.
void UIUserInformation::ReturnFlying() {
    if (engine::Engine* e = GetEngine())
        for (engine::Node* n : m_flying)
            if (n->ActiveSelf()) e->Pool().Return(*n);
    m_flying.clear();
}

// Runs once from Start and flies in what was earned before this bar existed: coins, then lives,
// then points. With nothing waiting it skips the curtain and the flights and just writes the
// current values.
engine::Task UIUserInformation::AnimTakeReward() {
    ProfileManager& profile = m_s.profile;
    // Set before the first wait, so a change event that comes while the curtain is closed does not
    // start FlyGain alongside.
    m_isFlying = true;
    EarnedRewards& waiting = profile.Earned();
    const bool fromDaily = waiting.FromDaily();
    // Cleared even when nothing is waiting, so the daily origin cannot carry over to a later
    // reward.
    waiting.SetFromDaily(false);
    if (waiting.Peek(EarnedRewards::Kind::Coin) != 0 || waiting.Peek(EarnedRewards::Kind::Life) != 0 ||
        waiting.Peek(EarnedRewards::Kind::Hammer) != 0 || waiting.Peek(EarnedRewards::Kind::Gold) != 0) {
        // The rewards fly once the curtain has drawn back: behind it nobody sees them land. (The
        // golden quest's gold waits for this bar, so it comes out from behind the curtain too.)
        UILoadingSceneController& curtain = m_s.loading;
        co_await engine::WaitUntil([&curtain] { return curtain.StateName() == "open"; });
        // A daily level's rewards come from the calendar's button.
        if (fromDaily && m_btnDaily && m_btnDaily->ActiveInHierarchy() && m_rewardPosition)
            m_flyBase = m_rewardPosition->WorldToLocal(m_btnDaily->WorldPosition());
    }

    const int earnedCoin = profile.Earned().Peek(EarnedRewards::Kind::Coin);
    if (earnedCoin != 0) {
        if (m_boardBlockScene) m_boardBlockScene->SetActive(true);
        // The amount was read by Peek beforehand and is passed on as a local, so the flight does
        // not depend on the record after Take.
        profile.Earned().Take(EarnedRewards::Kind::Coin);
        co_await FlyCoins(earnedCoin);
        co_await engine::Wait(0.5);
    }
    ShowCoin(profile.Coin());

    const int earnedLife = profile.Earned().Peek(EarnedRewards::Kind::Life);
    if (earnedLife != 0) {
        if (m_boardBlockScene) m_boardBlockScene->SetActive(true);
        profile.Earned().Take(EarnedRewards::Kind::Life);
        co_await FlyLives(earnedLife);
    }
    SetupLife();

    const int earnedPoint = profile.Earned().Peek(EarnedRewards::Kind::Hammer);
    if (earnedPoint != 0) {
        if (m_boardBlockScene) m_boardBlockScene->SetActive(true);
        profile.Earned().Take(EarnedRewards::Kind::Hammer);
        co_await FlyPoints(earnedPoint);
    }
    ShowPoint(profile.Point());
    ReturnFlying();
    // Later flights that set no base of their own start at m_rewardPosition itself.
    m_flyBase = {};
    if (m_boardBlockScene) m_boardBlockScene->SetActive(false);
    m_isFlying = false;
}

engine::Task UIUserInformation::FlyCoins(int earned) {
    engine::Engine* e = GetEngine();
    // The profile already holds the gain, so the count starts below it: 150 coins with 50 earned
    // start at 100. This is shown before the early return, and the callers write the final value
    // afterwards.
    m_startValueCoin = m_s.profile.Coin() - earned;
    ShowCoin(m_startValueCoin);
    if (!e || !m_rewardPosition) co_return;
    std::vector<engine::Node*> coins;
    for (int i = 0; i < COIN_FLY_COUNT; ++i) {
        // A failed spawn is left out of the list, and the counting below goes by the list's size,
        // not COIN_FLY_COUNT.
        if (engine::Node* c = SpawnFlying(m_prefabsCoin)) {
            c->scale = {0.4f, 0.4f};
            const engine::Vec2 to = m_flyBase + engine::Vec2{float(engine::Random::Range(-100, 100)),
                                                             float(engine::Random::Range(-100, 100))};
            engine::Tweens::Move(*e, *c, to, 0.1f);
            engine::Tweens::Scale(*e, *c, 1.0f, 0.3f).SetEase("OutElastic");
            coins.push_back(c);
        }
        co_await engine::Wait(0.02);
    }
    // Longer than the 0.1 second scatter, so the positions read below for the burst are settled
    // ones.
    co_await engine::Wait(0.2);
    const float r = -60.0f * ScreenTallness(*e);
    // Icons are children of m_rewardPosition, so the counter's place is converted to that space.
    // Without the coin image the target is {0, 0}, the reward position itself.
    const engine::Vec2 target = InSpaceOf(*m_rewardPosition, m_imgCoinPos);
    auto landed = std::make_shared<int>(0);
    float delay = 0;
    // The last coin spawned leaves first, and each later one waits 0.05 seconds more.
    for (auto it = coins.rbegin(); it != coins.rend(); ++it, delay += 0.05f) {
        engine::Node* c = *it;
        auto seq = e->Tweens().CreateSequence(c);
        seq.AppendInterval(delay);
        // r is negative when the tallness is positive, so coins first draw back down and to the
        // left, by about 42 units on each axis at a tallness of 1, before heading for the counter.
        seq.Append(engine::Tweens::Move(*e, *c, c->position + engine::Vec2{0.7071f, 0.7071f} * r,
                                        m_coinBurstDuration)
                       .SetEase("OutQuad"));
        seq.AppendInterval(0.2f);
        seq.Append(engine::Tweens::Move(*e, *c, target, m_coinMoveEndDuration).SetEase(m_easeCoinMove));
        const int count = int(coins.size());
        seq.AppendCallback([this, c, e, landed, earned, count] {
            ++*landed;
            e->Pool().Return(*c);
            // The counter counts the whole gain up as the coins land, the last one ending on it.
            ShowCoin(m_startValueCoin + earned * *landed / count);
            m_s.sound.PlaySound(SoundManager::REWARD_LAND);
            if (m_topItemCoin) m_topItemCoin->HitItem();
        });
    }
    const int expected = int(coins.size());
    const int* landedCount = landed.get();  // the shared count lives as long as this task
    // Waiting on landings and not on a fixed time keeps the caller from going on before the last
    // callback. With no coins spawned, 0 >= 0 ends the wait at once.
    co_await engine::WaitUntil([landedCount, expected] { return *landedCount >= expected; });
}

engine::Task UIUserInformation::FlyLives(int earned) {
    engine::Engine* e = GetEngine();
    ShowLife(m_s.profile.Life() - earned);
    // The number has to be visible to count up, even under unlimited life; the SetupLife call that
    // follows in both callers restores the right look.
    if (m_objLifeUnlimited) m_objLifeUnlimited->SetActive(false);
    if (m_txtLife) m_txtLife->SetActive(true);
    if (!e || !m_rewardPosition) co_return;
    std::vector<engine::Node*> hearts;
    // One heart for each life, unlike coins, where a fixed number of icons shares the gain.
    for (int i = 0; i < earned; ++i) {
        if (engine::Node* h = SpawnFlying(m_prefabsLife)) {
            h->scale = {0.4f, 0.4f};
            const engine::Vec2 to = m_flyBase + engine::Vec2{float(engine::Random::Range(-100, 100)),
                                                             float(engine::Random::Range(-100, 100))};
            engine::Tweens::Move(*e, *h, to, 0.3f);
            engine::Tweens::Scale(*e, *h, 1.0f, 0.5f).SetEase("OutElastic");
            hearts.push_back(h);
        }
        co_await engine::Wait(0.05);
    }
    const engine::Vec2 target = InSpaceOf(*m_rewardPosition, m_txtLife);
    for (auto it = hearts.rbegin(); it != hearts.rend(); ++it) {
        engine::Node* h = *it;
        engine::Tweens::Move(*e, *h, target, 0.5f).SetEase("InQuad").OnComplete([this, h, e] {
            e->Pool().Return(*h);
            // Each heart adds one, but never beyond the profile's value, which may have dropped
            // during the flight.
            ShowLife(std::min(m_lifeShown + 1, m_s.profile.Life()));
            m_s.sound.PlaySound(SoundManager::REWARD_LAND);
            if (m_topItemLife) m_topItemLife->HitItem();
        });
        if (std::next(it) != hearts.rend()) co_await engine::Wait(0.2);
    }
    co_await engine::Wait(0.2);
    co_await engine::Wait(0.3);
}

engine::Task UIUserInformation::FlyPoints(int earned) {
    engine::Engine* e = GetEngine();
    // Lowered first, so that each landing below can add one: 12 points with 3 earned start at 9.
    ShowPoint(m_s.profile.Point() - earned);
    if (!e || !m_rewardPosition) co_return;
    std::vector<engine::Node*> items;
    for (int i = 0; i < earned; ++i) {
        if (engine::Node* p = SpawnFlying(m_prefabsHammer)) {
            p->scale = {0.4f, 0.4f};
            const engine::Vec2 to = m_flyBase + engine::Vec2{float(engine::Random::Range(100, 200)),
                                                             float(engine::Random::Range(100, 200))};
            engine::Tweens::Move(*e, *p, to, 0.3f);
            engine::Tweens::Scale(*e, *p, 1.0f, 0.5f).SetEase("OutElastic");
            items.push_back(p);
        }
        co_await engine::Wait(0.05);
    }
    const engine::Vec2 target = InSpaceOf(*m_rewardPosition, m_imgHammerPos);
    const float m = ScreenTallness(*e);
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        engine::Node* p = *it;
        const float theta = float(engine::Random::Range(30, 90)) * 3.14159265f / 180.0f;
        // The path bends through a point 250 units away, scaled by the screen's tallness, at a
        // random angle between 30 and 90 degrees. At tallness 1, 90 degrees is straight up by 250,
        // and 30 degrees is about 217 right and 125 up.
        const engine::Vec2 mid = p->position + engine::Vec2{std::cos(theta), std::sin(theta)} * (250.0f * m);
        engine::Tweens::Path(*e, *p, {mid, target}, 0.7f).SetEase("InCubic").OnComplete([this, p, e] {
            e->Pool().Return(*p);
            // The cap keeps the count from passing the profile's points if some were spent
            // meanwhile.
            ShowPoint(std::min(m_pointShown + 1, m_s.profile.Point()));
            m_s.sound.PlaySound(SoundManager::REWARD_LAND);
            if (m_topItemPoin) m_topItemPoin->HitItem();
        });
        // Icons leave 0.2 seconds apart; the last one needs no gap after it.
        if (std::next(it) != items.rend()) co_await engine::Wait(0.2);
    }
    co_await engine::Wait(0.2);
    co_await engine::Wait(0.4);
}

}  // namespace Brivane::Tessly
