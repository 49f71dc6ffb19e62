// The ad policy's banner figures, as the banner space of a screen needs them (the
// framework sits below the ads). The app implements it.
#pragma once

namespace Brivane {

class IBannerLayout {
  public:
    virtual ~IBannerLayout() = default;
    // 0 none, 2 top, other values bottom.
    virtual int BannerPosition() = 0;
    // Pixels.
    virtual int GetBannerHeight() = 0;
    virtual int GetMRECHeight() = 0;
    virtual bool IsBannerAvailable() = 0;
    virtual bool BannerDisableDisplay() = 0;
};

}  // namespace Brivane
