// One source of an attention badge: which id it answers to and whether it
// currently wants the badge shown.
#pragma once
#include "framework/NotifyID.h"

namespace Brivane::Notify {

class BaseNotify {
  public:
    virtual ~BaseNotify() = default;
    virtual NotifyID GetNotifyID() const = 0;
    virtual bool CanShowNotify() const = 0;
};

}  // namespace Brivane::Notify
