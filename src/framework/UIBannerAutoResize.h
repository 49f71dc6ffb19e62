// Reserves the banner's height on a screen that shows one: sizes the top or bottom
// placeholder to the banner (or medium rectangle) and moves the board area's edge by
// the same amount. The figures come from the ad policy through Hooks(), which the app
// fills (the framework sits below the ads).
#pragma once
#include <functional>

#include "engine/scene/Behaviour.h"

namespace engine {
class Node;
}

namespace Brivane {

struct BannerLayoutHooks {
    std::function<int()> BannerPosition = [] { return 0; };  // 0 none, 2 top, other values bottom
    std::function<int()> GetBannerHeight = [] { return 0; };  // pixels
    std::function<int()> GetMRECHeight = [] { return 0; };    // pixels
    std::function<bool()> IsBannerAvailable = [] { return false; };
    std::function<bool()> BannerDisableDisplay = [] { return true; };
};

class UIBannerAutoResize : public engine::Behaviour {
public:
    static BannerLayoutHooks& Hooks();

    bool m_isAutoResize = true;
    engine::Node* m_boardResizer = nullptr;
    engine::Node* m_topAd = nullptr;
    engine::Node* m_bottomAd = nullptr;
    engine::Node* m_topSafeArea = nullptr;
    bool m_isMREC = false;

    void Start() override;
    void ResizeBoard();
    // Screen pixels per canvas unit.
    float GetScaleFactor() const;
};

}  // namespace Brivane
