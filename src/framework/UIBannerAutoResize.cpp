// Banner space on the level screen.
#include "framework/UIBannerAutoResize.h"

#include "engine/EngineCore.h"
#include "engine/scene/Node.h"
#include "framework/IBannerLayout.h"

namespace Brivane {

// Start runs ResizeBoard once unless m_isAutoResize is off. ResizeBoard asks the layout for the
// banner's place and pixel height, converts that to canvas units and applies it to whichever nodes
// are set.
void UIBannerAutoResize::Start() {
    if (m_isAutoResize) ResizeBoard();
}

float UIBannerAutoResize::GetScaleFactor() const {
    engine::Engine* e = GetEngine();
    if (!e || e->CanvasSize().x <= 0) return 1.0f;
    return e->ScreenSize().x / e->CanvasSize().x;
}

void UIBannerAutoResize::ResizeBoard() {
    IBannerLayout& h = m_layout;
    int position = h.BannerPosition();
    // 0 reserves nothing, 2 reserves the top strip, and any other value the bottom one.
    if (position != 0) {
        float px = float(m_isMREC ? h.GetMRECHeight() : h.GetBannerHeight());
        float scale = GetScaleFactor();
        // For example, 150 pixels at a scale of 1.5 become 100 canvas units.
        float hh = scale > 0 ? px / scale : px;
        // The board area is stretched; its insets follow the reserved strip.
        if (position == 2) {
            if (m_topAd) m_topAd->size.y = hh;
            if (m_boardResizer) m_boardResizer->Stretch({0, 0}, {0, hh});
        } else {
            if (m_bottomAd) m_bottomAd->size.y = hh;
            if (m_boardResizer) m_boardResizer->Stretch({0, hh}, {0, 0});
        }
    }
    if (!h.IsBannerAvailable() && m_topSafeArea) m_topSafeArea->SetActive(false);
    if (h.BannerDisableDisplay() && m_topAd) m_topAd->SetActive(false);
}

}  // namespace Brivane
