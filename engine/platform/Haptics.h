// Short vibrations. A desktop has no motor, so its haptics only note the request.
#pragma once
#include <memory>

namespace engine {

class Haptics {
  public:
    virtual ~Haptics() = default;
    // The light-impact preset (a tile tap).
    virtual void LightImpact() = 0;
    // How many pulses were asked for so far (tests and the driver).
    virtual int Pulses() const = 0;
};

std::unique_ptr<Haptics> CreateDesktopHaptics();

}  // namespace engine
