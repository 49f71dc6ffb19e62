// The level controller: level start, tutorials, surprise gift, win, loss, continue, boosters.
//
// Sections:
//   1. Awake, the board's context (MakeBoardContext), Start, OnDisable
//   2. win, loss, continue: the win bonus, playing on, the golden value, boosters from gifts
//   3. boosters: RunBoardAction, UseBooster, their unlock levels, free ones from the tutorials
//   4. tutorials: their state, the one due, their events, gameplay and booster tutorials
//   5. the surprise gift: choosing, checking, showing it
//   6. leaving for home (GoHome)
#include "level/MainGameController.h"

#include <algorithm>

#include "ads/AdsManager.h"
#include "analytics/TrackingManager.h"
#include "board/MapController.h"
#include "config/BVGameConfig.h"
#include "config/GameManager.h"
#include "engine/EngineCore.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneManager.h"
#include "engine/task/Task.h"
#include "framework/EventDispatcher.h"
#include "framework/SceneID.h"
#include "framework/SoundManager.h"
#include "framework/UIBannerAutoResize.h"
#include "framework/UIPopUpManager.h"
#include "level/BoosterUse.h"
#include "level/LevelRun.h"
#include "level/TesslyTutorial.h"
#include "level/UIButtonBooster.h"
#include "level/UIMainGameController.h"
#include "level/UIPopUpSurpriseGift.h"
#include "profile/DailyLevelData.h"
#include "profile/ProfileManager.h"

namespace Brivane::Tessly {
namespace {
// Runs one attempt at a level, from the banner and board set-up to the result or the way home.
// Awake links the board, screen and tutorial; Start then builds the board and picks either a
// tutorial or a surprise gift. Tile moves, wins and losses come back as calls that change the game
// state, and boosters work only while that state is Playing. A win is granted once and its outcome
// kept for the later bonuses. The stored tutorial event doubles as the flag that keeps a gift away
// during a tutorial.
constexpr const char* kTag = "[MainGameController] ";
}

void MainGameController::Awake() {
    engine::Node& n = GetNode();
    if (engine::Node* board = n.FindDeep("Board")) {
        // An existing board controller is reused; one is added only when the board node has none.
        // With no board node the pointer stays null, which Start turns into an error and a return
        // home.
        m_mapController = board->GetBehaviour<MapController>();
        if (!m_mapController)
            m_mapController =
                &board->AddBehaviour<MapController>(m_services.sound, m_services.bus);
    }
    if (m_mapController) {
        m_mapController->SetGameController(this);
        // Installed here because Start calls InitMap. The context is built anew on each request,
        // so it shows the level and daily mode of that moment.
        m_mapController->SetContextProvider([this] { return MakeBoardContext(); });
    }
    m_uiController = n.GetBehaviourInChildren<UIMainGameController>();
    if (m_uiController) m_uiController->SetGameController(this);
    m_tutorial = n.GetBehaviourInChildren<TesslyTutorial>();
    // BuildLevelScene puts one banner behaviour for the board and one for the overlay on this same
    // node, so all matches are gathered and not just the first.
    for (const auto& b : n.Behaviours())
        if (auto* banner = dynamic_cast<UIBannerAutoResize*>(b.get())) m_bannerResize.push_back(banner);
}

BoardContext MainGameController::MakeBoardContext() {
    ProfileManager& profile = m_services.profile;
    GameManager& game = m_services.game;
    BoardContext context;
    context.Level = profile.Level();
    const auto& ids = profile.ListTileID();
    // Copies the ids, so the context keeps its own list if the profile's list changes later.
    context.ListTileID.assign(ids.begin(), ids.end());
    context.IsPlayingDailyMode = game.IsPlayingDailyMode;
    // The callbacks refer to the session's managers themselves, not to this function's locals, so
    // they stay valid after the return as long as the session lives.
    context.CheckIsOpenGoldenMap = [&game] { game.CheckIsOpenGoldenMap(); };
    context.TriggerVibration = [&game] { game.OnTriggerVibration(); };
    context.GoldenTilesData = game.GoldenTilesData();
    context.VersionLevelData = game.RemoteConfigData().VersionLevelData;
    context.IsEnableGoldenMode = [&profile] { return profile.IsEnableGoldenMode(); };
    if (context.IsPlayingDailyMode)
        context.DailyLevelIndex = DailyLevelData::GetDailyLevelIndex(profile.DailyDataModel());
    // The debug level data is copied only in debug mode; otherwise the context keeps its defaults.
    if (const BVGameConfig& config = m_services.config; config.IsDebugMode) {
        context.IsDebugMode = true;
        context.DebugConfig.VersionData = config.DebugConfig.VersionData;
        context.DebugConfig.UseNewData = config.DebugConfig.UseNewData;
    }
    return context;
}

void MainGameController::Start() {
    // 1. The in-game banner from its level on.
    const RemoteConfigDataModel& config = m_services.game.RemoteConfigData();
    // The areas are resized before InitMap, so the board is set up with the banner's space already
    // taken into account.
    if (m_services.profile.Level() >= config.BannerGameLevelRequired) {
        for (UIBannerAutoResize* area : m_bannerResize) area->ResizeBoard();
        m_services.ads.ShowBannerInGame();
    }
    // 2. The board.
    std::string error;
    // InitMap fills in the reason when it fails. If there is no board at all the text is still
    // empty, and the general message below takes its place.
    if (!m_mapController || !m_mapController->InitMap(&error)) {
        if (error.empty()) error = "the level screen has no board";
        m_services.run.SetLastError(error);
        engine::Log::Error(std::string(kTag) +
                           "the level cannot be played, back to the home screen: " + error);
        GoHome();
        return;
    }
    // Clears the reason left by an earlier failed attempt, so LastError speaks only of this
    // set-up.
    m_services.run.SetLastError({});
    // 3-5. The tutorial, else perhaps a surprise gift; the golden counter.
    InitTutorialEvents();
    // A gift offered before the first tap would stand between the player and the board.
    if (config.SurpriseGiftAfterFirstTap)
        m_surpriseGiftAwaitsTap = !m_tutorialEvent;
    else
        CheckSurpriseGift();
    if (m_uiController) m_uiController->IsGoldenLevel(m_mapController->IsGoldenMap());
}

void MainGameController::OnDisable() {
    m_services.ads.HideBannerIngame();
    // Drops the stored callback, which holds a pointer to this controller.
    m_tutorialEvent = nullptr;
}

// ---- win, loss, continue ----

void MainGameController::OnWinGame() {
    // The last tiles are still landing; the result comes a moment later.
    StartCoroutine([](MainGameController* self) -> engine::Task {
        co_await engine::Wait(TIME_WIN_DELAY);
        self->CurrentState = GameState::GameOver;
        // Everything the win grants is granted and saved here, in one go; the result board,
        // its chests and the golden counter only show it.
        UIMainGameController* ui = self->m_uiController;
        const bool golden = self->MaxGoldenValue() > 0;
        // The coin counter keeps its count until the result flies the coins in.
        if (ui) ui->HoldCoins();
        // The outcome is stored before the result board opens, because the board's bonus callback
        // reads m_win. Without a screen the win is still granted, with 0 golden tiles.
        self->m_win = self->m_rewards.Win(golden, ui ? ui->CurrentGoldValue() : 0);
        if (ui) ui->ShowBoardResult(*self->m_win, [self](WinBonus b) { self->GrantWinBonus(b); });
    }(this));
}

void MainGameController::OnLoseGame() {
    CurrentState = GameState::GameOver;
    m_services.sound.PlaySound(SoundManager::GAME_LOSE);
    if (m_uiController) m_uiController->ShowBoardContinue();
    m_services.tracking.LogLevelFail(m_services.profile.Level());
}

// Pays each kind of bonus at most once for this controller, with one flag per WinBonus value. The
// flag is set before the grant, so a repeated callback finds it taken. A call before any win
// leaves the flags untouched.
void MainGameController::GrantWinBonus(WinBonus bonus) {
    bool& given = m_bonusGiven[static_cast<int>(bonus)];
    if (!m_win || given) return;
    given = true;
    m_rewards.ApplyBonus(*m_win, bonus);
}

// Puts the state back from GameOver to Playing, so boosters work again, and makes room with the
// same board action as the Pop booster. It calls the board directly and not UseBooster, so neither
// stock nor coins are taken.
void MainGameController::OnPlayOnLevel() {
    CurrentState = GameState::Playing;
    if (m_mapController) m_mapController->PopTile();
}

int MainGameController::MaxGoldenValue() const {
    return m_mapController ? m_mapController->MaxGoldenValue() : 0;
}

// Every kind of gift yields some booster, so the result alone cannot tell an Undo gift from one of
// coins or lives; check the gift's type for that.
BoosterType MainGameController::GetBoosterType(int giftType) {
    switch (static_cast<GiftTypeDataModel>(giftType)) {
        case GiftTypeDataModel::BoosterShuffle:
            return BoosterType::Shuffle;
        case GiftTypeDataModel::BoosterPop:
            return BoosterType::Pop;
        case GiftTypeDataModel::BoosterExtraSlot:
            return BoosterType::ExtraSlot;
        case GiftTypeDataModel::BoosterAutoSelect:
            return BoosterType::AutoSelect;
        default:  // Undo, and the kinds that are no booster (points, lives, coins)
            return BoosterType::Undo;
    }
}

// ---- boosters ----

bool MainGameController::RunBoardAction(BoosterType type) {
    switch (type) {
        case BoosterType::Undo:
            return m_mapController->UndoMoveTile();
        case BoosterType::Shuffle:
            return m_mapController->ShuffleMap();
        case BoosterType::Pop:
            return m_mapController->PopTile();
        case BoosterType::ExtraSlot:
            m_mapController->AddExtraSlotHolder();
            return true;
        case BoosterType::AutoSelect:
            return m_mapController->AutoSelectTiles();
    }
    return false;
}

bool MainGameController::UseBooster(BoosterType type) {
    if (CurrentState != GameState::Playing || !m_mapController) return false;
    // The board acts before anything is paid or logged, so a booster that cannot work now, such as
    // an Undo that the board refuses, leaves stock and coins alone.
    if (!RunBoardAction(type)) return false;
    const BoosterInfo& info = GetBoosterInfo(type);
    ProfileManager& profile = m_services.profile;
    const int level = profile.Level();
    TrackingManager& tracking = m_services.tracking;
    // A booster without a virtual currency name skips this report but is still logged as used.
    if (info.VirtualCurrency) tracking.LogVirtualCurrencySpend(info.VirtualCurrency, 1, "main_game", level);
    tracking.LogEventLevel(info.UseEvent);
    // Stock is used up before coins: with 2 in stock one use leaves 1 and costs no coins, while
    // with 0 the configured price is spent and the stock stays at 0.
    const int stock = BoosterStock(profile, type);
    if (stock <= 0) {
        profile.CurrencyCoinSpend(Tessly::BoosterPrice(m_services.game.RemoteConfigData(), type),
                                  ProfileManager::CURRENCY_BOOSTER, 0);
        tracking.LogEventLevel(info.CoinEvent);
    } else {
        SetBoosterStock(profile, type, stock - 1);
    }
    profile.SaveLocalUserData(true);
    if (m_uiController) m_uiController->DisplayAllBoosters();
    return true;
}

int MainGameController::LevelUnlockBooster(BoosterType type) const {
    return Tessly::LevelUnlockBooster(m_services.game.RemoteConfigData(), type);
}

bool MainGameController::IsClaimedFreeBooster(BoosterType type) const {
    return Tessly::IsClaimedFreeBooster(m_services.prefs, type);
}

// Adds to the stock instead of replacing it: 2 owned and a gift of 3 make 5. Once the claim is
// marked, DueBoosterTutorial passes this booster over. The event goes out last, when the new stock
// can be shown.
void MainGameController::GetFreeBoosterFromTut(BoosterType type, int boosterRewardQuantity) {
    ProfileManager& profile = m_services.profile;
    SetBoosterStock(profile, type, BoosterStock(profile, type) + boosterRewardQuantity);
    // The claim lives in the preferences, apart from the record: mark it only once the
    // boosters it gave are on the disk, so a crash cannot leave the claim without them.
    profile.WriteNow();
    MarkFreeBoosterClaimed(m_services.prefs, type);
    m_services.bus.PostEvent(BVEventInGame::ON_DISPLAY_BOOSTER, type);
}

// ---- tutorials ----

TutorialState MainGameController::GetTutorialState() const {
    return m_tutorial ? m_tutorial->CurrentTutorialState() : TutorialState::None;
}

// Returns the first booster, in ALL_BOOSTERS order, that is unlocked and unclaimed. If two are due
// at once, the one earlier in that list wins and the other waits for a later level start.
// Unlocking is tested with >=, so a player already past the unlock level still gets the tutorial.
std::optional<BoosterType> MainGameController::DueBoosterTutorial(
    int level, const std::function<int(BoosterType)>& unlock,
    const std::function<bool(BoosterType)>& claimed) {
    for (BoosterType type : ALL_BOOSTERS)
        if (level >= unlock(type) && !claimed(type)) return type;
    return std::nullopt;
}

// The gameplay tutorial goes before any booster tutorial. The event stays set after it has run,
// since Start and CheckSurpriseGift read it to know that a tutorial holds this attempt.
void MainGameController::InitTutorialEvents() {
    m_tutorialEvent = nullptr;
    if (!m_services.profile.IsFinishTutGameplay()) {
        if (m_tutorial) m_tutorial->SetTutorialState(TutorialState::Tut_Gameplay);
        m_tutorialEvent = [this] { ShowTutorialGameplay(); };
    } else if (auto type = DueBoosterTutorial(
                   m_services.profile.Level(), [this](BoosterType t) { return LevelUnlockBooster(t); },
                   [this](BoosterType t) { return IsClaimedFreeBooster(t); })) {
        // The copy lets the callback own its booster, as the optional ends with the if statement.
        const BoosterType due = *type;
        m_tutorialEvent = [this, due] { ShowTutorialBooster(due); };
    }
    if (m_tutorialEvent) m_tutorialEvent();
}

void MainGameController::ShowTutorialGameplay() {
    if (!m_tutorial || !m_mapController) return;
    m_tutorial->ShowTutorialGameplay(m_mapController->GetTutorialTiles());
}

void MainGameController::DisableTutorialGameplay() {
    // Called as each tile leaves the board: the first one lets a waiting gift be offered.
    if (m_surpriseGiftAwaitsTap) {
        // The flag is cleared first, so later tiles do not offer the gift again.
        m_surpriseGiftAwaitsTap = false;
        CheckSurpriseGift();
    }
    if (m_services.profile.IsFinishTutGameplay() || !m_tutorial) return;
    m_tutorial->DisableTutorialGameplay();
}

void MainGameController::ShowTutorialBooster(BoosterType type) {
    // The state must be set before the switch: the Pop case calls
    // ShowTutorialBoosterIfMetRequirement, which decides by that state.
    if (m_tutorial) m_tutorial->SetTutorialState(GetBoosterInfo(type).Tutorial);
    if (m_mapController) m_mapController->ResetTutTileCount();
    // The free boosters are granted before the popup opens, so the player has stock to try the
    // booster with.
    GetFreeBoosterFromTut(type, m_services.game.RemoteConfigData().FirstRewardBooster);
    switch (type) {
        case BoosterType::Undo:
            break;  // the popup waits for the first tile
        case BoosterType::Pop:
            ShowTutorialBoosterIfMetRequirement(0);
            break;
        default:
            if (m_tutorial && m_uiController)
                m_tutorial->ShowPopUpTutorialBooster(m_uiController->GetBoosterRectTransform(type), type, 0,
                                                     nullptr, 0);
            break;
    }
}

// Undo uses the caller's tile count. Pop ignores it: the board picks tiles by itself, to give the
// booster something to work on, and that number is passed to the popup. In any other tutorial
// state nothing happens.
void MainGameController::ShowTutorialBoosterIfMetRequirement(int tileSelectedCount) {
    const TutorialState state = GetTutorialState();
    // The popup's veil comes at once, so the booster cannot be used before it is explained;
    // its light and text wait for the tiles to land.
    if (!m_tutorial || !m_uiController) return;
    if (state == TutorialState::Tut_BoosterUndo) {
        m_tutorial->ShowPopUpTutorialBooster(m_uiController->GetBoosterRectTransform(BoosterType::Undo),
                                             BoosterType::Undo, tileSelectedCount, nullptr,
                                             TIME_TUT_UNDO_POPUP);
    } else if (state == TutorialState::Tut_BoosterPop) {
        const int taken = m_mapController ? m_mapController->AutoSelectTilesForTutorial() : 0;
        m_tutorial->ShowPopUpTutorialBooster(m_uiController->GetBoosterRectTransform(BoosterType::Pop),
                                             BoosterType::Pop, taken, nullptr, TIME_TUT_POP_POPUP);
    }
}

// ---- surprise gift ----

std::optional<SurpriseGiftStep> MainGameController::ChooseSurpriseGift(
    const SurpriseGiftConfigDataModel& config, int level, const std::vector<std::int32_t>& offered,
    const std::function<int(int)>& draw) {
    const int fixedUpTo = config.LevelMaxFixedGift;
    const int frequency = config.LevelFrequency;
    const auto& steps = config.ListSurpriseGift;
    if (level > fixedUpTo) {
        // Tested before the remainder below, which would otherwise divide by zero.
        if (frequency == 0) return std::nullopt;
        if (frequency != -1 && (level - fixedUpTo) % frequency != 0) return std::nullopt;
    }
    std::optional<SurpriseGiftStep> gift;
    // A step written for this very level goes before a random one, also past the fixed range.
    for (const SurpriseGiftStep& step : steps)
        if (step.LevelGift == level) {
            gift = step;
            break;
        }
    if (!gift) {
        if (level <= fixedUpTo || steps.empty()) return std::nullopt;
        // The clamp keeps a draw outside the list usable: with 4 steps, a draw of 4 becomes 3. The
        // empty list was ruled out just above, so the upper bound is never negative.
        const int i = std::clamp(draw(int(steps.size())), 0, int(steps.size()) - 1);
        gift = steps[i];
    }
    // A level that is already on the list gets no second gift, so replaying it offers nothing.
    if (std::find(offered.begin(), offered.end(), level) != offered.end()) return std::nullopt;
    return gift;
}

void MainGameController::CheckSurpriseGift() {
    if (m_tutorialEvent) return;
    ProfileManager& profile = m_services.profile;
    const int level = profile.Level();
    auto gift = ChooseSurpriseGift(m_services.game.SurpriseGiftConfig, level, profile.ListLevelSurpriseGift(),
                                   [](int n) { return engine::Random::Range(0, n); });
    if (!gift) return;
    ShowSurpriseGift(gift->GiftConfig);
    // Works on a copy, because the profile takes a whole new list through its setter. The added
    // level is what ChooseSurpriseGift looks for next time.
    std::vector<std::int32_t> list = profile.ListLevelSurpriseGift();
    list.push_back(level);
    profile.SetListLevelSurpriseGift(std::move(list));  // forced save
}

// The dialog's behaviour is attached by the callback with only the services it needs. Without a
// popup layer the dialog is null, and the warning branch covers that case too.
void MainGameController::ShowSurpriseGift(const GiftConfigDataModel& giftConfig) {
    LevelServices& s = m_services;
    auto* dialog = m_popups ? m_popups->CreatePopUpWith<UIPopUpSurpriseGift>(
                                  SURPRISE_GIFT_PREFAB, PopUpAppearType::ScaleSmallToBig, 0.4f,
                                  [&s](engine::Node& n) {
                                      n.AddBehaviour<UIPopUpSurpriseGift>(s.profile, s.sound, s.ads, s.bus);
                                  },
                                  {0, 0}, true, true, false)
                            : nullptr;
    if (!dialog) {
        engine::Log::Warning(std::string(kTag) + "the surprise gift dialog could not be opened");
        return;
    }
    // The gift flies to the button of its booster.
    engine::Node* button =
        m_uiController
            ? m_uiController->GetBoosterRectTransform(GetBoosterType(static_cast<int>(giftConfig.GiftType)))
            : nullptr;
    dialog->Setup(giftConfig, button, this);
}

// ---- leaving ----

void MainGameController::GoHome() {
    engine::Engine* e = GetEngine();
    if (!e) return;
    if (e->Scenes().Has(SceneID::MenuHome))
        e->Scenes().LoadScene(SceneID::MenuHome);
    else if (e->Scenes().Has(SceneID::SplashScreen))
        e->Scenes().LoadScene(SceneID::SplashScreen);
}

}  // namespace Brivane::Tessly
