// The sources an attention badge can depend on.
#pragma once

namespace Brivane::Notify {

enum class NotifyID : int {
    Home_LuckyBoard = 0,
};

}  // namespace Brivane::Notify
