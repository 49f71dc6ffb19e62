// The single-format component base: back-off and impression records.
#include "ads/BVAdFormat.h"

#include <algorithm>
#include <cmath>

namespace Brivane::Ads {

// Spaces out reloads and fills impression records for the derived formats, whose own Load runs
// when the wait ends.
double BVAdFormat::GetRetryTime(int retryCount) { return std::pow(2.0, std::min(6, std::max(0, retryCount))); }

void BVAdFormat::RetryLoad() {
    // Counted before the wait is worked out: the first failure waits 2 s, the third 8 s.
    ++m_countRetry;
    StartCoroutine(LoadAfter(GetRetryTime(m_countRetry)));
}

engine::Task BVAdFormat::LoadAfter(double seconds) {
    co_await engine::Wait(seconds);
    Load();
}

BVAdImpressionData BVAdFormat::Impression(const AdNetworkAdInfo& info) const {
    BVAdImpressionData d = m_adImpressionData;
    d.Revenue = info.Revenue;
    d.Source = info.NetworkName;
    d.Placement = info.Placement;
    return d;
}

}  // namespace Brivane::Ads
