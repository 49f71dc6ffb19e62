// Desktop reachability: online, or offline when the environment asks for it (read on
// every question, so a test or the driver can switch it while the game runs).
#include "engine/platform/Reachability.h"

#include <cstdlib>
#include <string_view>

namespace engine {
namespace {
class DesktopReachability final : public Reachability {
  public:
    NetworkReachability Status() const override {
        const char* offline = std::getenv("TESSLY_OFFLINE");
        if (offline && std::string_view(offline) == "1") return NetworkReachability::NotReachable;
        return NetworkReachability::ReachableViaLocalAreaNetwork;
    }
};
}  // namespace

std::unique_ptr<Reachability> CreateDesktopReachability() {
    return std::make_unique<DesktopReachability>();
}

}  // namespace engine
