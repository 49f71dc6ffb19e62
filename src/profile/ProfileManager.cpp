// Loading, creating and writing the saved record, and the profile's properties and
// operations with their events and save choices.
//
// Sections:
//   1. construction; the scene, the clocks and file stamps; Post; the chest contents
//   2. Initialize and the notice shown about the record (ShowNotice)
//   3. loading the record: LoadUserData, the notices, KeepUnreadableAside, CreateNewUserData
//   4. saving: SaveLocalUserData, the delayed write, FlushPendingWrite, what is unsaved
//   5. writing the file: WriteNow, RetryNotReadRecord, WriteUserData
//   6. pause and quit
//   7. properties: level, points, lives, tutorial, lucky board, daily, decoration, theme, golden mode
//   8. operations: boosters, themes and tiles unlocked, decoration items, coins earned and spent
#include "profile/ProfileManager.h"

#include <algorithm>
#include <chrono>

#include "config/GameDatabase.h"
#include "config/GameManager.h"
#include "engine/core/Log.h"
#include "engine/resource/Localization.h"
#include "engine/resource/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/SaveStorage.h"
#include "engine/task/TaskScheduler.h"
#include "framework/EventDispatcher.h"
#include "framework/SceneID.h"
#include "framework/TimeHelper.h"
#include "framework/UILoadingSceneController.h"
#include "framework/UIPopUpManager.h"
#include "profile/GameDataFilePath.h"
#include "profile/IScreenPopups.h"

namespace Brivane::Tessly {
namespace {

const std::string kTag = "[ProfileManager] ";

}  // namespace

// Nothing is read here; the record is loaded by Initialize, and until then the pause and quit
// handlers write nothing.
ProfileManager::ProfileManager(EventDispatcher& bus, engine::SaveStorage& saves,
                               engine::PreferenceStore& prefs, GameManager& game, TrackingManager& tracking,
                               UILoadingSceneController& curtain, IScreenPopups& popups,
                               EarnedRewards& earned)
    : m_bus(bus),
      m_saves(saves),
      m_prefs(prefs),
      m_game(game),
      m_curtain(curtain),
      m_popups(popups),
      m_earned(earned),
      m_reports(tracking) {}

bool ProfileManager::IsLevelSceneActive() const {
    engine::Engine* engine = GetEngine();
    // Without an engine the answer is false, so unforced saves are not held back.
    return engine && engine->Scenes().ActiveIndex() == SceneID::MainGame;
}

double ProfileManager::FrameTime() const {
    engine::Engine* engine = GetEngine();
    return engine ? engine->Clock().Time() : 0.0;
}

std::chrono::system_clock::time_point ProfileManager::UtcNow() const {
    engine::Engine* engine = GetEngine();
    return engine ? engine->Wall().UtcNow() : std::chrono::system_clock::now();
}

std::chrono::system_clock::time_point ProfileManager::LocalNow() const {
    engine::Engine* engine = GetEngine();
    return engine ? engine->Wall().LocalNow() : std::chrono::system_clock::now();
}

// "20250704T080503Z": a file-name-safe UTC stamp.
std::string ProfileManager::FileStamp() const {
    std::string text = TimeHelper::FormatDateTime(std::chrono::floor<std::chrono::seconds>(UtcNow()));
    // Colons are not allowed in file names on some platforms. The result is exact to the second,
    // so two stamps taken within one second are equal.
    std::erase(text, '-');
    std::erase(text, ':');
    return text + "Z";
}

void ProfileManager::Post(std::string_view eventID) {
    m_bus.PostEvent(eventID);
}

const ChestContentConfigDataModel& ProfileManager::ChestContent() {
    // The game's own configuration is preferred as soon as it has a first step. It is checked on
    // each call, so the default file loaded below stops being used once the game's records are in.
    if (m_game.ChestContentConfig.FirstStep()) return m_game.ChestContentConfig;
    if (!m_defaultChestContent) {
        engine::Engine* engine = GetEngine();
        TextLoader loader = [engine](const std::string& path) -> std::optional<std::string> {
            if (!engine) return std::nullopt;
            return engine->Res().LoadText(path);
        };
        auto loaded = LoadChestContentConfig(loader, -1);
        // A message does not stop the load: the record that came with it is kept and used.
        if (!loaded.Message.empty()) engine::Log::Warning(kTag + loaded.Message);
        m_defaultChestContent = std::make_unique<ChestContentConfigDataModel>(std::move(loaded.Record));
    }
    return *m_defaultChestContent;
}

void ProfileManager::Initialize() {
    if (m_isInit) return;
    // Set before loading, so a repeated call returns at once. It also opens the way for the writes
    // on pause and quit.
    m_isInit = true;
    LoadUserData();
    // Posted after the load, so listeners that read the profile see the loaded record.
    m_bus.PostEvent(BVEventID::AdsStatusChange);
    if (m_notice != RecordNotice::None) StartCoroutine(ShowNotice());
}

engine::Task ProfileManager::ShowNotice() {
    // The notice needs a popup layer, the home or level scene, and a loading curtain that has
    // gone; the condition is tested again until all of these hold together.
    co_await engine::WaitUntil([this] {
        engine::Engine* engine = GetEngine();
        if (!engine || !m_popups.Current()) return false;
        const int scene = engine->Scenes().ActiveIndex();
        return (scene == SceneID::MenuHome || scene == SceneID::MainGame) && !m_curtain.IsLoading();
    });
    engine::Engine* engine = GetEngine();
    // Fetched again after the wait, because the popup layer belongs to the screen on show and is
    // null between screens.
    UIPopUpManager* popups = m_popups.Current();
    if (!engine || !popups) co_return;
    const char* term = NoticeTerm(m_notice);
    popups->CreateNotificationPopUp(engine->Loc().Text("NOTICE", "Notice"), engine->Loc().Text(term, term));
    m_noticeShown = true;
}

namespace {

// Why a stored text is not a record, or "" when it is one.
std::string RecordProblem(std::string_view text) {
    // Load receives this function as its test of a stored text. Since a text passes only when
    // ReadRecord succeeds on it, the loading code can later take Value() from the same parse
    // without checking for an error.
    if (text.empty()) return "it holds no record";
    auto parsed = engine::ReadRecord<UserDataModel>(text, GameDataFilePath::USER_DATA);
    return parsed ? std::string() : parsed.Error();
}

}  // namespace

void ProfileManager::LoadUserData() {
    // The lock stays held while CreateNewUserData and SaveLocalUserData run, and the latter takes
    // it again on the same thread, so the mutex has to be a recursive one.
    std::lock_guard lock(m_lockSaveData);
    engine::LoadResult read =
        m_saves.Load(GameDataFilePath::USER_DATA, GameDataFilePath::USER_DATA_KEY, RecordProblem);
    // A first launch: there is nothing to keep aside and nothing to tell the player.
    if (read.Missing()) {
        CreateNewUserData();
        return;
    }
    if (read.NotRead()) {
        // Nothing is known of the record: play on a new one in memory, leave the file as it
        // is, and read it again while the game runs.
        m_recordNotRead = true;
        // The flag above has to be set first: this call requests a save, which is written at once
        // when no delayed task can start, and WriteUserData must then know not to replace the
        // unread file.
        CreateNewUserData();
        SetNotice(RecordNotice::NotRead, "the saved record could not be read (" + read.message +
                                             "); it is left untouched and tried again, and the game goes on "
                                             "with a new record that is not saved");
        return;
    }
    if (read.Unreadable()) {
        // Moved away before the new record is created, because that record is saved under the same
        // name.
        KeepUnreadableAside(read.message);
        CreateNewUserData();
        SetNotice(RecordNotice::StartedAfresh, "the saved record is damaged and no earlier copy is good (" +
                                                   read.message + "); a new record is started");
        return;
    }
    m_userData = engine::ReadRecord<UserDataModel>(read.value, GameDataFilePath::USER_DATA).Value();
    // The baseline is the record written out again, not the text that was read. Later comparisons
    // also use WriteRecord's output, so a mere difference in formatting does not count as a
    // change.
    SetSavedText(engine::WriteRecord(m_userData));
    if (read.recovered) {
        // The damaged newest copy goes aside, so the next save starts from the good one.
        std::error_code ec;
        // A recovery can also happen with no newest file present, and then there is nothing to
        // move. The error_code overload reports a failed check as false instead of throwing.
        if (std::filesystem::exists(m_saves.Folder() / GameDataFilePath::USER_DATA, ec))
            KeepUnreadableAside(read.message);
        SetSavedText("");
        SetNotice(RecordNotice::Recovered, "the newest saved record was damaged (" + read.message +
                                               "); the one saved before it was loaded");
        // Forced, so the recovered record is written back even if the level scene is active.
        SaveLocalUserData(true);
    }
}

void ProfileManager::SetNotice(RecordNotice notice, const std::string& logText) {
    // Only remembered here; Initialize starts ShowNotice once loading is over.
    m_notice = notice;
    // A recovery still has an earlier record to go on with, so it is a warning; the other notices
    // mean playing on a new record and are logged as errors.
    if (notice == RecordNotice::Recovered) {
        engine::Log::Warning(kTag + logText);
    } else {
        engine::Log::Error(kTag + logText);
    }
}

const char* ProfileManager::NoticeTerm(RecordNotice notice) {
    // There is no default case, so a compiler can warn when a new notice has no term; the return
    // after the switch covers values outside the enumeration.
    switch (notice) {
        case RecordNotice::None:
            return "";
        case RecordNotice::Recovered:
            return "PROGRESS_RECOVERED";
        case RecordNotice::StartedAfresh:
            return "PROGRESS_STARTED_AFRESH";
        case RecordNotice::NotRead:
            return "PROGRESS_NOT_READ";
    }
    return "";
}

void ProfileManager::KeepUnreadableAside(const std::string& why) {
    engine::Log::Warning(kTag + "the saved record cannot be read (" + why + ")");
    // The copy gets a suffix such as "unreadable-20250704T080503Z". A failure is only logged, and
    // the callers carry on with their record either way.
    auto aside = m_saves.MoveAside(GameDataFilePath::USER_DATA, "unreadable-" + FileStamp());
    if (aside) {
        engine::Log::Warning(kTag + "the unreadable saved record was kept as '" + aside->string() + "'");
    } else {
        engine::Log::Error(kTag + "the unreadable saved record could not be kept aside");
    }
}

void ProfileManager::CreateNewUserData() {
    UserDataModel record;
    record.CreateNewData(m_game.RemoteConfigData(), ChestContent());
    if (record.FirstTimePlayGame.empty()) {
        // LocalNow returns local time in a system_clock type. Relabelling its count as
        // local_seconds keeps the reading as it is, with no second zone shift.
        record.FirstTimePlayGame = TimeHelper::FormatDateTime(std::chrono::local_seconds{
            std::chrono::floor<std::chrono::seconds>(LocalNow()).time_since_epoch()});
    }
    m_userData = std::move(record);
    // Forced, because an unforced request is dropped while the level scene is active.
    SaveLocalUserData(true);
}

// Requests are gathered into one write per window. Nothing is copied here: the record is turned
// into text when the write runs, so changes made in between are included. If MIN_TIME_SAVE were
// 10, a request at 100 would be written at 110 and one at 104 would ride along. Had the write been
// flushed at 103, the request at 104 would schedule a new one after 10 - (104 - 100) = 6 seconds,
// again at 110.
void ProfileManager::SaveLocalUserData(bool forceSave) {
    std::lock_guard lock(m_lockSaveData);
    // The change is not lost: it stays in m_userData, and the next write carries the whole record.
    if (!forceSave && IsLevelSceneActive()) return;
    const double now = FrameTime();
    // The first request of the process is always accepted, however early it comes.
    if (m_hasAcceptedSave && now - m_lastTimeSave < MIN_TIME_SAVE) {
        // Inside the window the pending write carries this change too. When there is none
        // (the last one was flushed early, on background or quit), one is scheduled for
        // the window's end, so no change is left unwritten.
        if (m_pendingWrite) return;
        // Set before the task starts, because FlushPendingWrite does nothing unless a write is
        // pending. m_lastTimeSave stays as it is, so the window still counts from the accepted
        // request.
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
    // This task is ending, so its number is cleared before anything can try to stop it.
    m_writeTask = 0;
    if (!m_pendingWrite) co_return;
    // Cleared before writing: WriteUserData posts RecordSaved, and a save requested by a listener
    // must be able to schedule a write of its own.
    m_pendingWrite = false;
    WriteUserData();
}

void ProfileManager::FlushPendingWrite() {
    if (!m_pendingWrite) return;
    m_pendingWrite = false;
    // The waiting task is stopped so that it cannot wake later and act on a write scheduled after
    // this one.
    if (m_writeTask != 0) {
        if (engine::Engine* engine = GetEngine()) engine->Tasks().Stop(m_writeTask);
        m_writeTask = 0;
    }
    WriteUserData();
}

// Two texts are tracked: handedOver is the last one given to the storage, onDisk the last one
// confirmed written. After a load both start from the same text.
void ProfileManager::SetSavedText(std::string text) {
    std::lock_guard lock(m_written->mutex);
    // Copied before the next line moves the text away, so the order matters.
    m_written->handedOver = text;
    m_written->onDisk = std::move(text);
}

int ProfileManager::WriteCount() const {
    std::lock_guard lock(m_written->mutex);
    return m_written->count;
}

bool ProfileManager::HasUnsavedChanges() const {
    // Turned into text before locking, so the mutex shared with the write callback is held only
    // for the comparison.
    const std::string text = engine::WriteRecord(m_userData);
    std::lock_guard lock(m_written->mutex);
    // Compared with the confirmed text, so a write still on its way counts as unsaved.
    return text != m_written->onDisk;
}

bool ProfileManager::WriteNow() {
    std::lock_guard lock(m_lockSaveData);
    // A pending write is brought forward. Otherwise the record is compared with the text last
    // handed over, which catches changes whose save was dropped during a level and avoids queuing
    // the same text twice.
    if (m_pendingWrite) {
        FlushPendingWrite();
    } else {
        const std::string text = engine::WriteRecord(m_userData);
        bool handedOver = false;
        {
            // The inner block releases this mutex before WriteUserData locks it again.
            std::lock_guard written(m_written->mutex);
            handedOver = text == m_written->handedOver;
        }
        if (!handedOver) WriteUserData();
    }
    // Confirmed only once the disk has it.
    m_saves.Flush();
    // False while the stored record is still unread, since the record in memory is then only a
    // stand-by that must not count as saved.
    return !m_recordNotRead && !HasUnsavedChanges();
}

// True means the state of the stored record is now known, whether or not it replaced the one in
// memory; false means it is still unread or it is too soon to try again.
bool ProfileManager::RetryNotReadRecord() {
    // At most one try every few seconds: each one may wait a little for the disk.
    const double now = FrameTime();
    // The first condition lets the first try through. After a try at 12.0, one at 15.0 is refused
    // (3 seconds) and one at 17.0 goes ahead.
    if (m_lastReadRetry > 0 && now - m_lastReadRetry < 5.0) return false;
    m_lastReadRetry = now;
    engine::LoadResult read =
        m_saves.Load(GameDataFilePath::USER_DATA, GameDataFilePath::USER_DATA_KEY, RecordProblem);
    if (read.NotRead()) return false;
    // Any other answer settles the matter, so normal writing resumes.
    m_recordNotRead = false;
    if (!read.Ok()) {
        // It could be read now, and it is no record: the new one replaces it.
        if (read.Unreadable()) KeepUnreadableAside(read.message);
        return true;
    }
    engine::Log::Warning(kTag + "the saved record could be read at last; it replaces the new record");
    // This replaces the whole record in memory, including whatever was played on the new one since
    // launch.
    m_userData = engine::ReadRecord<UserDataModel>(read.value, GameDataFilePath::USER_DATA).Value();
    // A recovered copy gets an empty baseline, so it counts as unsaved and WriteUserData goes on
    // to write it. A good one matches its baseline, and WriteUserData then has nothing to write.
    SetSavedText(read.recovered ? std::string() : engine::WriteRecord(m_userData));
    // The screens may already show the new record's values, so these events make listeners read
    // the loaded ones. They come after the swap for that reason.
    m_bus.PostEvent(BVEventID::CoinChanged);
    Post(EventID::PointChange);
    Post(EventID::LifeChange);
    Post(EventID::ThemeSelectedChagne);
    return true;
}

bool ProfileManager::WriteUserData() {
    // While the stored record is unread, each write first tries to read it. Nothing is written if
    // that fails, or if the loaded record has no changes.
    if (m_recordNotRead && (!RetryNotReadRecord() || !HasUnsavedChanges())) return false;
    std::string text = engine::WriteRecord(m_userData);
    // An empty text would be refused by RecordProblem on the next load, so it is not stored over a
    // good record.
    if (text.empty()) return false;
    {
        std::lock_guard lock(m_written->mutex);
        // Recorded before SaveLater, so the callback finds it however soon it runs.
        m_written->handedOver = text;
    }
    // The callback holds its own copy of the m_written pointer and of the text, not the manager,
    // and locks the mutex because it may run while the game thread reads these fields.
    auto done = [written = m_written, text](bool ok) {
        std::lock_guard lock(written->mutex);
        if (ok) {
            ++written->count;
            // The text of this write is recorded, not the current record, which may have changed
            // since.
            written->onDisk = text;
            return;
        }
        // Cleared only if no newer text followed: when A fails after B was handed over, handedOver
        // is B and stays.
        if (written->handedOver == text) written->handedOver.clear();  // the next save tries again
        engine::Log::Error(kTag +
                           "the saved record could not be written; the progress stays in memory and is "
                           "written with the next save");
    };
    m_saves.SaveLater(GameDataFilePath::USER_DATA, GameDataFilePath::USER_DATA_KEY, text, std::move(done));
    // Announces that the record was handed to the storage, not that the disk has it; the true
    // below means the same. WriteNow is the call that waits for the disk.
    Post(EventID::RecordSaved);
    return true;
}

// A record that was never loaded is never written: it would replace the player's.
void ProfileManager::OnApplicationPause(bool paused) {
    // A mobile system can end an app in the background without another call, so the record goes to
    // disk now. Returning to the foreground needs nothing here.
    if (paused && m_isInit) WriteNow();
}

void ProfileManager::OnApplicationQuit() {
    if (m_isInit) WriteNow();
}

// ---- properties ----

int ProfileManager::Level() {
    // A negative level is repaired in memory without asking for a save; the next write carries it.
    // Level 0 is returned unchanged.
    if (m_userData.Level < 0) m_userData.Level = 1;
    return m_userData.Level;
}

void ProfileManager::SetLevel(int value) {
    if (m_userData.Level == value) return;
    Change(true, [&](UserDataModel& r) { r.Level = value; });
}

void ProfileManager::SetPoint(int value) {
    // The value is stored before the event, so listeners read the new points. The event is posted
    // even when the number is the same.
    Change(false, [&](UserDataModel& r) { r.Point = value; });
    Post(EventID::PointChange);
}

void ProfileManager::SetLife(int value) {
    // Stored as given: the ceiling of five lives is applied by LifeManager, whose gains and losses
    // come through here and so reach the screens as LifeChange.
    Change(false, [&](UserDataModel& r) { r.Life = value; });
    Post(EventID::LifeChange);
}

void ProfileManager::SetLifeLastCountdownTime(const std::string& value) {
    // LifeManager parses this text back. One that it cannot read makes it count from the start of
    // 2018, which refills the lives.
    Change(true, [&](UserDataModel& r) { r.LifeLastCountdownTime = value; });
}

void ProfileManager::SetLifeUnlimitedTimeEnd(const std::string& value) {
    Change(true, [&](UserDataModel& r) { r.LifeUnlimitedTimeEnd = value; });
}

void ProfileManager::SetIsFinishTutGameplay(bool value) {
    Change(true, [&](UserDataModel& r) { r.IsFinishTutGameplay = value; });
}

void ProfileManager::SetListLevelSurpriseGift(std::vector<std::int32_t> value) {
    // The lambda refers to the parameter and moves it out, so it has to run before this method
    // returns, and just once.
    Change(true, [&](UserDataModel& r) { r.ListLevelSurpriseGift = std::move(value); });
}

void ProfileManager::SetLuckyBoardData(UserLuckyBoardData value) {
    Change(false, [&](UserDataModel& r) { r.LuckyBoardData = std::move(value); });
}

void ProfileManager::SetDailyDataModel(Tessly::DailyDataModel value) {
    Change(false, [&](UserDataModel& r) { r.DailyData = std::move(value); });
}

int ProfileManager::Decorate_CurrentLevel() {
    // Decoration levels start at 1, so unlike Level() this also turns 0 into 1.
    if (m_userData.DecorateData.CurrentLevel <= 0) m_userData.DecorateData.CurrentLevel = 1;
    return m_userData.DecorateData.CurrentLevel;
}

void ProfileManager::SetDecorate_CurrentLevel(int value) {
    if (m_userData.DecorateData.CurrentLevel == value) return;
    Change(false, [&](UserDataModel& r) { r.DecorateData.CurrentLevel = value; });
}

void ProfileManager::SetCurrentThemeID(int value) {
    Change(false, [&](UserDataModel& r) { r.CurrentThemeID = value; });
    // Posted even when the same theme is chosen again.
    Post(EventID::ThemeSelectedChagne);
}

void ProfileManager::SetIsEnableGoldenMode(bool value) {
    Change(false, [&](UserDataModel& r) { r.IsEnableGoldenMode = value; });
}

void ProfileManager::SetIsRated(bool value) {
    if (m_userData.IsRated == value) return;
    Change(false, [&](UserDataModel& r) { r.IsRated = value; });
}

// ---- operations ----

std::pair<bool, bool> ProfileManager::IsBoosterAvailable(BoosterType type) {
    const RemoteConfigDataModel& remote = m_game.RemoteConfigData();
    const int level = Level();
    // The first value tells whether any are in stock, the second whether the player's level has
    // reached the unlock level; neither affects the other. With an unlock level of 8, a player on
    // level 8 holding none gets {false, true}.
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
    // Reached only by a number outside the enumeration.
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
    // An item without an entry has level 0, the same answer as an entry stored with 0.
    return 0;
}

void ProfileManager::UpgradeDecorateItem(int id, int level) {
    Change(false, [&](UserDataModel& r) {
        auto& items = r.DecorateData.ListItemUnlocked;
        auto found =
            std::find_if(items.begin(), items.end(), [id](const auto& item) { return item.ID == id; });
        // The level is set, not added, and an existing entry is reused, so each id upgraded here
        // keeps a single entry.
        if (found != items.end()) {
            found->LevelUnlocked = level;
        } else {
            items.push_back({id, level});
        }
    });
    // A flat list of alternating names and values. "level" is the decoration's current level, not
    // the item's level passed in.
    const std::vector<std::string> pairs = {"level", std::to_string(Decorate_CurrentLevel()), "id",
                                            std::to_string(id)};
    m_reports.LogEvent("decorate_upgrate_item", pairs);
    // Reported on each call that sets level 3, with the same pairs as the event before it.
    if (level == 3) m_reports.LogEvent("decorate_completed_item", pairs);
}

void ProfileManager::CurrencyCoinEarn(int value, std::string_view source, int level) {
    // A level of 0 or less stands for the player's current level, and affects only the report.
    if (level <= 0) level = Level();
    m_reports.LogVirtualCurrencyEarn("coin", value, std::string(source), level);
    Change(true, [&](UserDataModel& r) { r.Coin += value; });
    m_bus.PostEvent(BVEventID::CoinChanged);
}

void ProfileManager::CurrencyCoinSpend(int value, std::string_view itemID, int level) {
    if (level <= 0) level = Level();
    m_reports.LogVirtualCurrencySpend("coin", value, std::string(itemID), level);
    // The caller must have checked the balance, as the value is subtracted as given. The event
    // follows the change, so counters read the new balance.
    Change(true, [&](UserDataModel& r) { r.Coin -= value; });
    m_bus.PostEvent(BVEventID::CoinChanged);
}

}  // namespace Brivane::Tessly
