// Whether the device can reach the internet, in the words mobile platforms use.
#pragma once
#include <memory>

namespace engine {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class Reachability {
  public:
    virtual ~Reachability() = default;
    virtual NetworkReachability Status() const = 0;
    bool IsOnline() const { return Status() != NetworkReachability::NotReachable; }
};

// A desktop counts as on a local network, unless TESSLY_OFFLINE=1 says it is offline.
std::unique_ptr<Reachability> CreateDesktopReachability();

}  // namespace engine
