// The home screen's lucky board badge source: shows while today's free roll is unused.
#pragma once
#include "framework/BaseNotify.h"

namespace Brivane::Tessly {

class HomeLuckyBoardNotify : public Notify::BaseNotify {
  public:
    Notify::NotifyID GetNotifyID() const override { return Notify::NotifyID::Home_LuckyBoard; }
    bool CanShowNotify() const override;
};

}  // namespace Brivane::Tessly
