// The home screen's lucky board badge source: shows while today's free roll is unused.
#pragma once
#include "framework/BaseNotify.h"

namespace engine {
class PreferenceStore;
class WallClock;
}  // namespace engine

namespace Brivane::Tessly {

class HomeLuckyBoardNotify : public Notify::BaseNotify {
  public:
    HomeLuckyBoardNotify(const engine::PreferenceStore& prefs, const engine::WallClock& clock)
        : m_prefs(prefs), m_clock(clock) {}
    Notify::NotifyID GetNotifyID() const override { return Notify::NotifyID::Home_LuckyBoard; }
    bool CanShowNotify() const override;

  private:
    const engine::PreferenceStore& m_prefs;
    const engine::WallClock& m_clock;
};

}  // namespace Brivane::Tessly
