// Banner figures → AdsManager.
#include "app/BannerLayout.h"

#include "ads/AdsManager.h"
#include "app/Session.h"

namespace Brivane::Tessly {

// Each call asks the session's ads object again, and no figure is kept here. Position and the
// display switch come from its remote data, heights and availability from the object itself.
int BannerLayout::BannerPosition() {
    return m_session.Ads().RemoteData().BannerPosition;
}
int BannerLayout::GetBannerHeight() {
    return m_session.Ads().GetBannerHeight();
}
int BannerLayout::GetMRECHeight() {
    return m_session.Ads().GetMRECHeight();
}
bool BannerLayout::IsBannerAvailable() {
    return m_session.Ads().IsBannerAvailable();
}
bool BannerLayout::BannerDisableDisplay() {
    return m_session.Ads().RemoteData().BannerDisableDisplay;
}

}  // namespace Brivane::Tessly
