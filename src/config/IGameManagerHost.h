// What the game manager asks of the floors above it: the player's lives and level from
// the profile, the life refill dialog, the re-seeding of the record, and the ad policy's
// consent and settings. The app implements it.
#pragma once
#include <string>

namespace Brivane::Tessly {

class RemoteConfigDataModel;

struct IGameManagerHost {
    virtual ~IGameManagerHost() = default;
    // The player's lives and their level as stored (the profile and the lives).
    virtual int GetLife() = 0;
    virtual void DecreaseLife() = 0;
    // A timed unlimited-lives window is running: levels are free, whatever the count.
    virtual bool IsUnlimitedLife() = 0;
    virtual int CurrentLevel() = 0;
    // The player's collection chest counter (1 for a new player).
    virtual int CurrentChestContentIndex() = 0;
    // Writes the golden-mode flag to the player's record and saves it.
    virtual void SetIsEnableGoldenMode(bool on) = 0;
    // Opens the life refill dialog, told where it was asked from ("life_empty").
    virtual void OpenLifeRefill(const std::string& location) = 0;
    // The player's once-per-installation re-seeding of themes and tiles from the chest
    // content set just loaded.
    virtual void ForceDefaultData() = 0;
    // The ad policy: consent flow at start, and each new remote settings record.
    virtual void InitConsent(bool skip) = 0;
    virtual void SetupConfig(const RemoteConfigDataModel& record) = 0;
};

}  // namespace Brivane::Tessly
