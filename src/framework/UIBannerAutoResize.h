// Reserves the banner's height on a screen that shows one: sizes the top or bottom
// placeholder to the banner (or medium rectangle) and moves the board area's edge by
// the same amount. The figures come from the ad policy through the IBannerLayout it is
// made with.
#pragma once

#include "engine/scene/Behaviour.h"

namespace engine {
class Node;
}

namespace Brivane {

class IBannerLayout;

class UIBannerAutoResize : public engine::Behaviour {
public:
    explicit UIBannerAutoResize(IBannerLayout& layout) : m_layout(layout) {}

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

private:
    IBannerLayout& m_layout;
};

}  // namespace Brivane
