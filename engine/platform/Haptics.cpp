// Desktop haptics: counts light impacts and writes an info line for each.
#include "engine/platform/Haptics.h"

#include "engine/core/Log.h"

namespace engine {
namespace {
class DesktopHaptics final : public Haptics {
  public:
    void LightImpact() override {
        ++m_pulses;
        Log::Info("haptics: light impact");
    }
    int Pulses() const override { return m_pulses; }

  private:
    int m_pulses = 0;
};
}  // namespace

std::unique_ptr<Haptics> CreateDesktopHaptics() {
    return std::make_unique<DesktopHaptics>();
}

}  // namespace engine
