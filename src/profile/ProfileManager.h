// The one owner of the player's saved record: loads it at start-up (or makes a new
// player's record), is the only writer of it, and writes it back encrypted. Save
// requests are coalesced: at most one is accepted per 0.2 s of frame time and written
// 0.2 s later, carrying every change made meanwhile; while the level screen is
// active only forced requests are accepted. An accepted write still waiting when the
// game quits or goes to the background is written at once.
#pragma once
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/SingletonMono.h"
#include "profile/BoosterType.h"
#include "profile/UserDataModel.h"

namespace Brivane::Tessly {

class ProfileManager : public SingletonMono<ProfileManager> {
  public:
    static constexpr double MIN_TIME_SAVE = 0.2;

    // Where coins come from or go to.
    static constexpr std::string_view CURRENCY_LEVEL = "level";
    static constexpr std::string_view CURRENCY_ADS = "ads";
    static constexpr std::string_view CURRENCY_CHEST = "chest";
    static constexpr std::string_view CURRENCY_GOLDEN_REWARD = "golden_reward";
    static constexpr std::string_view CURRENCY_BOOSTER = "booster";
    static constexpr std::string_view CURRENCY_REFILL_LIFE = "refill_life";

    // Loads the record once per process; later calls do nothing.
    void Initialize();
    bool IsInit() const { return m_isInit; }
    // Reads "user_data" or makes a new record. A file that exists but does not give a
    // record is kept aside ("user_data.unreadable-<UTC time>") before anything is saved.
    void LoadUserData();
    // Makes, seeds and force-saves a new record.
    void CreateNewUserData();
    void SaveLocalUserData(bool forceSave);
    void ForceDefaultData() { m_userData.ForceDefaultData(); }

    UserDataModel& UserData() { return m_userData; }
    const UserDataModel& UserData() const { return m_userData; }

    // Properties (event and save choice of each in the .cpp).
    int Level();
    void SetLevel(int value);
    int Coin() const { return m_userData.Coin; }
    int Point() const { return m_userData.Point; }
    void SetPoint(int value);
    int Life() const { return m_userData.Life; }
    void SetLife(int value);
    int Gold() const { return m_userData.Gold; }
    void SetGold(int value) { m_userData.Gold = value; }
    const std::string& LifeLastCountdownTime() const { return m_userData.LifeLastCountdownTime; }
    void SetLifeLastCountdownTime(const std::string& value);
    const std::string& LifeUnlimitedTimeEnd() const { return m_userData.LifeUnlimitedTimeEnd; }
    void SetLifeUnlimitedTimeEnd(const std::string& value);
    int UndoCount() const { return m_userData.UndoCount; }
    void SetUndoCount(int value) { m_userData.UndoCount = value; }
    int ShuffleCount() const { return m_userData.ShuffleCount; }
    void SetShuffleCount(int value) { m_userData.ShuffleCount = value; }
    int PopCount() const { return m_userData.PopCount; }
    void SetPopCount(int value) { m_userData.PopCount = value; }
    int ExtraSlotCount() const { return m_userData.ExtraSlotCount; }
    void SetExtraSlotCount(int value) { m_userData.ExtraSlotCount = value; }
    int AutoSelecCount() const { return m_userData.AutoSelectCount; }
    void SetAutoSelecCount(int value) { m_userData.AutoSelectCount = value; }
    bool IsFinishTutGameplay() const { return m_userData.IsFinishTutGameplay; }
    void SetIsFinishTutGameplay(bool value);
    std::vector<std::int32_t>& ListLevelSurpriseGift() { return m_userData.ListLevelSurpriseGift; }
    void SetListLevelSurpriseGift(std::vector<std::int32_t> value);
    int ChestCoinCount() const { return m_userData.ChestCoinCount; }
    void SetChestCoinCount(int value) { m_userData.ChestCoinCount = value; }
    int ChestContentCount() const { return m_userData.ChestContentCount; }
    void SetChestContentCount(int value) { m_userData.ChestContentCount = value; }
    int CurrentChestContentIndex() const { return m_userData.CurrentChestContentIndex; }
    void SetCurrentChestContentIndex(int value) { m_userData.CurrentChestContentIndex = value; }
    bool IsTakeFirstChest() const { return m_userData.IsTakeFirstChest; }
    void SetIsTakeFirstChest(bool value) { m_userData.IsTakeFirstChest = value; }
    std::vector<std::int32_t>& ListTileID() { return m_userData.ListTileID; }
    std::vector<std::int32_t>& ListThemeID() { return m_userData.ListThemeID; }
    UserLuckyBoardData& LuckyBoardData() { return m_userData.LuckyBoardData; }
    void SetLuckyBoardData(UserLuckyBoardData value);
    Tessly::DailyDataModel& DailyDataModel() { return m_userData.DailyData; }
    void SetDailyDataModel(Tessly::DailyDataModel value);
    UserDecorateData& DecorateData() { return m_userData.DecorateData; }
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

    // Background (true) and quit write an accepted save that is still waiting.
    void OnApplicationPause(bool paused);
    void OnApplicationQuit();

    // Serialises the record and writes it atomically; a failed write is tried once
    // more. True when written.
    bool WriteUserData();
    bool HasPendingWrite() const { return m_pendingWrite; }
    int WriteCount() const { return m_writeCount; }

  protected:
    void InitSingleton() override {}

  private:
    engine::Task DelayedWrite(double delay);
    void FlushPendingWrite();
    void KeepUnreadableAside(const std::string& why);

    UserDataModel m_userData;
    double m_lastTimeSave = 0;
    bool m_hasAcceptedSave = false;
    bool m_isInit = false;
    bool m_pendingWrite = false;
    engine::TaskId m_writeTask = 0;
    int m_writeCount = 0;

    static inline std::recursive_mutex m_lockSaveData;
};

}  // namespace Brivane::Tessly
