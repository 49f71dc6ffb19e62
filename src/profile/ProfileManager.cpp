// Loading, creating and writing the saved record, and the profile's properties and
// operations with their events and save choices.
#include "profile/ProfileManager.h"

#include <algorithm>
#include <chrono>

#include "engine/core/Log.h"
#include "engine/storage/SaveStorage.h"
#include "framework/EventDispatcher.h"
#include "framework/GameServices.h"
#include "framework/SceneID.h"
#include "framework/TimeHelper.h"
#include "profile/GameDataFilePath.h"
#include "profile/ProfileConfig.h"
#include "profile/ProfileTracking.h"

namespace Brivane::Tessly {
namespace {

const std::string kTag = "[ProfileManager] ";

engine::Engine* BoundEngine() {
    return GameServices::Engine() ? GameServices::Engine() : SingletonRegistry::BoundEngine();
}

bool IsLevelSceneActive() {
    engine::Engine* engine = BoundEngine();
    return engine && engine->Scenes().ActiveIndex() == SceneID::MainGame;
}

double FrameTime() {
    engine::Engine* engine = BoundEngine();
    return engine ? engine->Clock().Time() : 0.0;
}

std::chrono::system_clock::time_point UtcNow() {
    engine::Engine* engine = BoundEngine();
    return engine ? engine->Wall().UtcNow() : std::chrono::system_clock::now();
}

std::chrono::system_clock::time_point LocalNow() {
    engine::Engine* engine = BoundEngine();
    return engine ? engine->Wall().LocalNow() : std::chrono::system_clock::now();
}

// "20250704T080503Z": a file-name-safe UTC stamp.
std::string FileStamp() {
    std::string text = TimeHelper::FormatDateTime(std::chrono::floor<std::chrono::seconds>(UtcNow()));
    std::erase(text, '-');
    std::erase(text, ':');
    return text + "Z";
}

void Post(std::string_view eventID) {
    EventDispatcher::Instance().PostEvent(eventID);
}

}  // namespace

void ProfileManager::Initialize() {
    if (m_isInit) return;
    m_isInit = true;
    LoadUserData();
    EventDispatcher::Instance().PostEvent(BVEventID::AdsStatusChange);
}

void ProfileManager::LoadUserData() {
    std::lock_guard lock(m_lockSaveData);
    auto& saves = GameServices::Saves();
    if (!saves.Exists(GameDataFilePath::USER_DATA)) {
        CreateNewUserData();
        return;
    }
    engine::LoadResult read = saves.Load(GameDataFilePath::USER_DATA, GameDataFilePath::USER_DATA_KEY);
    if (!read.Ok() || read.value.empty()) {
        KeepUnreadableAside(read.Unreadable() ? read.message : "it holds no record");
        CreateNewUserData();
        return;
    }
    auto parsed = engine::ReadRecord<UserDataModel>(read.value, GameDataFilePath::USER_DATA);
    if (!parsed) {
        KeepUnreadableAside(parsed.Error());
        CreateNewUserData();
        return;
    }
    m_userData = std::move(parsed).Value();
}

void ProfileManager::KeepUnreadableAside(const std::string& why) {
    engine::Log::Warning(kTag + "the saved record cannot be read (" + why + "); a new record is started");
    auto aside = GameServices::Saves().MoveAside(GameDataFilePath::USER_DATA, "unreadable-" + FileStamp());
    if (aside) {
        engine::Log::Warning(kTag + "the unreadable saved record was kept as '" + aside->string() + "'");
    } else {
        engine::Log::Error(kTag + "the unreadable saved record could not be kept aside");
    }
}

void ProfileManager::CreateNewUserData() {
    UserDataModel record;
    record.CreateNewData();
    if (record.FirstTimePlayGame.empty()) {
        record.FirstTimePlayGame = TimeHelper::FormatDateTime(std::chrono::local_seconds{
            std::chrono::floor<std::chrono::seconds>(LocalNow()).time_since_epoch()});
    }
    m_userData = std::move(record);
    SaveLocalUserData(true);
}

void ProfileManager::SaveLocalUserData(bool forceSave) {
    std::lock_guard lock(m_lockSaveData);
    if (!forceSave && IsLevelSceneActive()) return;
    const double now = FrameTime();
    // The first request of the process is always accepted, however early it comes.
    if (m_hasAcceptedSave && now - m_lastTimeSave < MIN_TIME_SAVE) {
        // Inside the window the pending write carries this change too. When there is none
        // (the last one was flushed early, on background or quit), one is scheduled for
        // the window's end, so no change is left unwritten.
        if (m_pendingWrite) return;
        m_pendingWrite = true;
        m_writeTask = StartCoroutine(DelayedWrite(MIN_TIME_SAVE - (now - m_lastTimeSave)));
        if (m_writeTask == 0) FlushPendingWrite();
        return;
    }
    m_hasAcceptedSave = true;
    m_lastTimeSave = now;
    m_pendingWrite = true;
    m_writeTask = StartCoroutine(DelayedWrite(MIN_TIME_SAVE));
    if (m_writeTask == 0) FlushPendingWrite();  // no running engine to wait on
}

engine::Task ProfileManager::DelayedWrite(double delay) {
    co_await engine::Wait(delay);
    m_writeTask = 0;
    if (!m_pendingWrite) co_return;
    m_pendingWrite = false;
    WriteUserData();
}

void ProfileManager::FlushPendingWrite() {
    if (!m_pendingWrite) return;
    m_pendingWrite = false;
    if (m_writeTask != 0) {
        if (engine::Engine* engine = GetEngine()) engine->Tasks().Stop(m_writeTask);
        m_writeTask = 0;
    }
    WriteUserData();
}

bool ProfileManager::WriteUserData() {
    const std::string text = engine::WriteRecord(m_userData);
    if (text.empty()) return false;
    auto& saves = GameServices::Saves();
    // Each write replaces the file atomically, so a failed one leaves the last good
    // file in place and the retry simply writes again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (saves.Save(GameDataFilePath::USER_DATA, GameDataFilePath::USER_DATA_KEY, text)) {
            ++m_writeCount;
            return true;
        }
    }
    engine::Log::Error(kTag + "the saved record could not be written; the progress stays in memory");
    return false;
}

void ProfileManager::OnApplicationPause(bool paused) {
    if (paused) FlushPendingWrite();
}

void ProfileManager::OnApplicationQuit() {
    FlushPendingWrite();
}

// ---- properties ----

int ProfileManager::Level() {
    if (m_userData.Level < 0) m_userData.Level = 1;
    return m_userData.Level;
}

void ProfileManager::SetLevel(int value) {
    if (m_userData.Level == value) return;
    m_userData.Level = value;
    SaveLocalUserData(true);
}

void ProfileManager::SetPoint(int value) {
    m_userData.Point = value;
    Post(EventID::PointChange);
    SaveLocalUserData(false);
}

void ProfileManager::SetLife(int value) {
    m_userData.Life = value;
    Post(EventID::LifeChange);
}

void ProfileManager::SetLifeLastCountdownTime(const std::string& value) {
    m_userData.LifeLastCountdownTime = value;
    SaveLocalUserData(true);
}

void ProfileManager::SetLifeUnlimitedTimeEnd(const std::string& value) {
    m_userData.LifeUnlimitedTimeEnd = value;
    SaveLocalUserData(true);
}

void ProfileManager::SetIsFinishTutGameplay(bool value) {
    m_userData.IsFinishTutGameplay = value;
    SaveLocalUserData(true);
}

void ProfileManager::SetListLevelSurpriseGift(std::vector<std::int32_t> value) {
    m_userData.ListLevelSurpriseGift = std::move(value);
    SaveLocalUserData(true);
}

void ProfileManager::SetLuckyBoardData(UserLuckyBoardData value) {
    m_userData.LuckyBoardData = std::move(value);
    SaveLocalUserData(false);
}

void ProfileManager::SetDailyDataModel(Tessly::DailyDataModel value) {
    m_userData.DailyData = std::move(value);
    SaveLocalUserData(false);
}

int ProfileManager::Decorate_CurrentLevel() {
    if (m_userData.DecorateData.CurrentLevel <= 0) m_userData.DecorateData.CurrentLevel = 1;
    return m_userData.DecorateData.CurrentLevel;
}

void ProfileManager::SetDecorate_CurrentLevel(int value) {
    if (m_userData.DecorateData.CurrentLevel == value) return;
    m_userData.DecorateData.CurrentLevel = value;
    SaveLocalUserData(false);
}

void ProfileManager::SetCurrentThemeID(int value) {
    m_userData.CurrentThemeID = value;
    Post(EventID::ThemeSelectedChagne);
}

void ProfileManager::SetIsEnableGoldenMode(bool value) {
    m_userData.IsEnableGoldenMode = value;
    SaveLocalUserData(false);
}

void ProfileManager::SetIsRated(bool value) {
    if (m_userData.IsRated == value) return;
    m_userData.IsRated = value;
    SaveLocalUserData(false);
}

// ---- operations ----

std::pair<bool, bool> ProfileManager::IsBoosterAvailable(BoosterType type) {
    const RemoteConfigDataModel& remote = ProfileConfig::RemoteConfigData();
    const int level = Level();
    switch (type) {
        case BoosterType::Undo:
            return {UndoCount() > 0, level >= remote.LevelUnlockBoosterUndo};
        case BoosterType::Shuffle:
            return {ShuffleCount() > 0, level >= remote.LevelUnlockBoosterShuffle};
        case BoosterType::Pop:
            return {PopCount() > 0, level >= remote.LevelUnlockBoosterPop};
        case BoosterType::ExtraSlot:
            return {ExtraSlotCount() > 0, level >= remote.LevelUnlockBoosterExtraSlot};
        case BoosterType::AutoSelect:
            return {AutoSelecCount() > 0, level >= remote.LevelUnlockBoosterAutoSelect};
    }
    return {true, true};
}

bool ProfileManager::IsThemeUnlocked(int themeID) const {
    const auto& list = m_userData.ListThemeID;
    return std::find(list.begin(), list.end(), themeID) != list.end();
}

bool ProfileManager::IsTileUnlocked(int tileID) const {
    const auto& list = m_userData.ListTileID;
    return std::find(list.begin(), list.end(), tileID) != list.end();
}

int ProfileManager::DecorateLevelItem(int id) const {
    for (const auto& item : m_userData.DecorateData.ListItemUnlocked)
        if (item.ID == id) return item.LevelUnlocked;
    return 0;
}

void ProfileManager::UpgradeDecorateItem(int id, int level) {
    auto& items = m_userData.DecorateData.ListItemUnlocked;
    auto found = std::find_if(items.begin(), items.end(), [id](const auto& item) { return item.ID == id; });
    if (found != items.end()) {
        found->LevelUnlocked = level;
    } else {
        items.push_back({id, level});
    }
    SaveLocalUserData(false);
    const std::vector<std::string> pairs = {"level", std::to_string(Decorate_CurrentLevel()), "id",
                                            std::to_string(id)};
    ProfileTracking::LogEvent("decorate_upgrate_item", pairs);
    if (level == 3) ProfileTracking::LogEvent("decorate_completed_item", pairs);
}

void ProfileManager::CurrencyCoinEarn(int value, std::string_view source, int level) {
    if (level <= 0) level = Level();
    ProfileTracking::LogVirtualCurrencyEarn("coin", value, std::string(source), level);
    m_userData.Coin += value;
    EventDispatcher::Instance().PostEvent(BVEventID::CoinChanged);
    SaveLocalUserData(true);
}

void ProfileManager::CurrencyCoinSpend(int value, std::string_view itemID, int level) {
    if (level <= 0) level = Level();
    ProfileTracking::LogVirtualCurrencySpend("coin", value, std::string(itemID), level);
    m_userData.Coin -= value;
    EventDispatcher::Instance().PostEvent(BVEventID::CoinChanged);
    SaveLocalUserData(true);
}

}  // namespace Brivane::Tessly
