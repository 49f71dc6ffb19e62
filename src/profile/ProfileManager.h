// The one owner of the player's saved record: loads it at start-up (or makes a new
// player's record), is the only writer of it, and writes it back encrypted. Save
// requests are coalesced: at most one is accepted per 0.2 s of frame time and written
// 0.2 s later, carrying every change made meanwhile; while the level screen is
// active only forced requests are accepted. Every change goes through Change(), which
// always asks for a save. A write is handed to the save storage's writer thread, so the
// frame never waits on the disk; going to the background and quitting hand over whatever
// is not on the disk yet and wait until the disk has it.
//
// Loading tells damage from a failed read. A damaged newest file falls back to the one
// saved before it; a damaged record with no good earlier copy is kept aside and a new
// one started; a file that could not be read is never set aside or written over, and
// is tried again while the game runs. Either way the player is told once (Notice()).
#pragma once
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/ChestContentConfigDataModel.h"
#include "engine/task/TaskScheduler.h"
#include "framework/PersistentManager.h"
#include "profile/BoosterType.h"
#include "profile/ProfileTracking.h"
#include "profile/UserDataModel.h"

namespace engine {
class PreferenceStore;
class SaveStorage;
}  // namespace engine

namespace Brivane {
class EventDispatcher;
class TrackingManager;
class UILoadingSceneController;
struct IScreenPopups;
}  // namespace Brivane

namespace Brivane::Tessly {

class EarnedRewards;
class GameManager;

class ProfileManager : public PersistentManager {
  public:
    static constexpr double MIN_TIME_SAVE = 0.2;

    // Where coins come from or go to.
    static constexpr std::string_view CURRENCY_LEVEL = "level";
    static constexpr std::string_view CURRENCY_ADS = "ads";
    static constexpr std::string_view CURRENCY_CHEST = "chest";
    static constexpr std::string_view CURRENCY_GOLDEN_REWARD = "golden_reward";
    static constexpr std::string_view CURRENCY_BOOSTER = "booster";
    static constexpr std::string_view CURRENCY_REFILL_LIFE = "refill_life";

    // What the last load had to do beyond reading the record, for the player to be told.
    enum class RecordNotice { None, Recovered, StartedAfresh, NotRead };

    // The record is kept in `saves`; new players are seeded from `game`'s records; the
    // notice is shown on the `popups` of the screen on show once the `curtain` is down.
    ProfileManager(EventDispatcher& bus, engine::SaveStorage& saves, engine::PreferenceStore& prefs,
                   GameManager& game, TrackingManager& tracking, UILoadingSceneController& curtain,
                   IScreenPopups& popups, EarnedRewards& earned);

    // Loads the record once per process; later calls do nothing.
    void Initialize();
    bool IsInit() const { return m_isInit; }
    // Reads "user_data" or makes a new record. A damaged file with no good earlier copy
    // is kept aside ("user_data.unreadable-<UTC time>") before anything is saved.
    void LoadUserData();
    // Makes, seeds and force-saves a new record.
    void CreateNewUserData();
    void SaveLocalUserData(bool forceSave);
    void ForceDefaultData() {
        Change(false, [this](UserDataModel& r) { r.ForceDefaultData(m_prefs, ChestContent()); });
    }
    // The same without the once-per-install guard (debug panel); forces the save.
    void ForceDefaultDataFromGMTool() {
        Change(true, [this](UserDataModel& r) { r.ForceDefaultDataFromGMTool(ChestContent()); });
    }
    // The profile's reports to analytics.
    ProfileTracking& Reports() { return m_reports; }
    // What the home screen has still to fly in.
    EarnedRewards& Earned() { return m_earned; }

    const UserDataModel& UserData() const { return m_userData; }
    // The one way to change the record: `change` edits it, then a save is asked for,
    // forced or not (an unforced one is dropped in the level scene, and the change then
    // goes with the next write).
    template <class F>
    void Change(bool forceSave, F&& change) {
        change(m_userData);
        SaveLocalUserData(forceSave);
    }
    // Hands over whatever is not on the disk yet and waits until the writer has written
    // it (the one save path that waits on the disk). True when the disk has it all.
    bool WriteNow();

    RecordNotice Notice() const { return m_notice; }
    // The notice has been put on screen (once, on the first screen that has a popup layer).
    bool NoticeShown() const { return m_noticeShown; }
    // The notice's localisation term ("" for none).
    static const char* NoticeTerm(RecordNotice notice);

    // Properties (event and save choice of each in the .cpp).
    int Level();
    void SetLevel(int value);
    int Coin() const { return m_userData.Coin; }
    int Point() const { return m_userData.Point; }
    void SetPoint(int value);
    int Life() const { return m_userData.Life; }
    void SetLife(int value);
    int Gold() const { return m_userData.Gold; }
    void SetGold(int value) {
        Change(false, [&](UserDataModel& r) { r.Gold = value; });
    }
    const std::string& LifeLastCountdownTime() const { return m_userData.LifeLastCountdownTime; }
    void SetLifeLastCountdownTime(const std::string& value);
    const std::string& LifeUnlimitedTimeEnd() const { return m_userData.LifeUnlimitedTimeEnd; }
    void SetLifeUnlimitedTimeEnd(const std::string& value);
    int UndoCount() const { return m_userData.UndoCount; }
    // Boosters the player owns are written at once, like coins.
    void SetUndoCount(int value) {
        Change(true, [&](UserDataModel& r) { r.UndoCount = value; });
    }
    int ShuffleCount() const { return m_userData.ShuffleCount; }
    void SetShuffleCount(int value) {
        Change(true, [&](UserDataModel& r) { r.ShuffleCount = value; });
    }
    int PopCount() const { return m_userData.PopCount; }
    void SetPopCount(int value) {
        Change(true, [&](UserDataModel& r) { r.PopCount = value; });
    }
    int ExtraSlotCount() const { return m_userData.ExtraSlotCount; }
    void SetExtraSlotCount(int value) {
        Change(true, [&](UserDataModel& r) { r.ExtraSlotCount = value; });
    }
    int AutoSelecCount() const { return m_userData.AutoSelectCount; }
    void SetAutoSelecCount(int value) {
        Change(true, [&](UserDataModel& r) { r.AutoSelectCount = value; });
    }
    bool IsFinishTutGameplay() const { return m_userData.IsFinishTutGameplay; }
    void SetIsFinishTutGameplay(bool value);
    const std::vector<std::int32_t>& ListLevelSurpriseGift() const {
        return m_userData.ListLevelSurpriseGift;
    }
    void SetListLevelSurpriseGift(std::vector<std::int32_t> value);
    int ChestCoinCount() const { return m_userData.ChestCoinCount; }
    void SetChestCoinCount(int value) {
        Change(false, [&](UserDataModel& r) { r.ChestCoinCount = value; });
    }
    int ChestContentCount() const { return m_userData.ChestContentCount; }
    void SetChestContentCount(int value) {
        Change(false, [&](UserDataModel& r) { r.ChestContentCount = value; });
    }
    int CurrentChestContentIndex() const { return m_userData.CurrentChestContentIndex; }
    void SetCurrentChestContentIndex(int value) {
        Change(false, [&](UserDataModel& r) { r.CurrentChestContentIndex = value; });
    }
    bool IsTakeFirstChest() const { return m_userData.IsTakeFirstChest; }
    void SetIsTakeFirstChest(bool value) {
        Change(false, [&](UserDataModel& r) { r.IsTakeFirstChest = value; });
    }
    const std::vector<std::int32_t>& ListTileID() const { return m_userData.ListTileID; }
    const std::vector<std::int32_t>& ListThemeID() const { return m_userData.ListThemeID; }
    const UserLuckyBoardData& LuckyBoardData() const { return m_userData.LuckyBoardData; }
    void SetLuckyBoardData(UserLuckyBoardData value);
    const Tessly::DailyDataModel& DailyDataModel() const { return m_userData.DailyData; }
    void SetDailyDataModel(Tessly::DailyDataModel value);
    const UserDecorateData& DecorateData() const { return m_userData.DecorateData; }
    int Decorate_CurrentLevel();
    void SetDecorate_CurrentLevel(int value);
    int CurrentThemeID() const { return m_userData.CurrentThemeID; }
    void SetCurrentThemeID(int value);
    bool IsEnableGoldenMode() const { return m_userData.IsEnableGoldenMode; }
    void SetIsEnableGoldenMode(bool value);
    bool IsRated() const { return m_userData.IsRated; }
    void SetIsRated(bool value);

    // (has stock, is unlocked at the player's level).
    std::pair<bool, bool> IsBoosterAvailable(BoosterType type);
    bool IsThemeUnlocked(int themeID) const;
    bool IsTileUnlocked(int tileID) const;
    int DecorateLevelItem(int id) const;
    void UpgradeDecorateItem(int id, int level);

    // Report first, then change the balance, post CoinChanged and force a save. A level
    // of 0 or less means the player's level. Spending does not check the balance.
    void CurrencyCoinEarn(int value, std::string_view source, int level = 0);
    void CurrencyCoinSpend(int value, std::string_view itemID, int level = 0);

    // Background (true) and quit write whatever is not on the disk yet (nothing before
    // the record is loaded).
    void OnApplicationPause(bool paused);
    void OnApplicationQuit();

    // Serialises the record and hands it to the writer, which replaces the file
    // atomically; a failed write is tried once more, and again with the next save. False
    // when nothing could be handed over.
    bool WriteUserData();
    // The disk does not hold the record as it is in memory.
    bool HasUnsavedChanges() const;
    bool HasPendingWrite() const { return m_pendingWrite; }
    // Writes that reached the disk.
    int WriteCount() const;

  protected:
    void OnCreated() override {}

  private:
    // The game manager's chest content set, or, until it has one, the default set.
    const ChestContentConfigDataModel& ChestContent();
    bool IsLevelSceneActive() const;
    double FrameTime() const;
    std::chrono::system_clock::time_point UtcNow() const;
    std::chrono::system_clock::time_point LocalNow() const;
    std::string FileStamp() const;
    void Post(std::string_view eventID);

    engine::Task DelayedWrite(double delay);
    engine::Task ShowNotice();
    void FlushPendingWrite();
    void KeepUnreadableAside(const std::string& why);
    void SetNotice(RecordNotice notice, const std::string& logText);
    bool RetryNotReadRecord();

    // What the writer thread reports back: shared with its jobs, which may end after the
    // manager is gone.
    struct Written {
        std::mutex mutex;
        std::string onDisk;      // the record as the disk holds it
        std::string handedOver;  // the last record handed to the writer and not failed
        int count = 0;
    };
    void SetSavedText(std::string text);

    EventDispatcher& m_bus;
    engine::SaveStorage& m_saves;
    engine::PreferenceStore& m_prefs;
    GameManager& m_game;
    UILoadingSceneController& m_curtain;
    IScreenPopups& m_popups;
    EarnedRewards& m_earned;
    ProfileTracking m_reports;
    std::unique_ptr<ChestContentConfigDataModel> m_defaultChestContent;
    UserDataModel m_userData;
    double m_lastTimeSave = 0;
    bool m_hasAcceptedSave = false;
    bool m_isInit = false;
    bool m_pendingWrite = false;
    engine::TaskId m_writeTask = 0;
    std::shared_ptr<Written> m_written = std::make_shared<Written>();
    RecordNotice m_notice = RecordNotice::None;
    bool m_noticeShown = false;
    bool m_recordNotRead = false;  // the file is there but could not be read: never written over
    double m_lastReadRetry = 0;

    std::recursive_mutex m_lockSaveData;
};

}  // namespace Brivane::Tessly
