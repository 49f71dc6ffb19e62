// Text forms of the advertisement records, as written to the log.
#include "ads/BVAdRecords.h"

#include <sstream>

namespace Brivane::Ads {

std::string BVAdError::ToString() const { return "ID: " + AdID + "\n Error by: " + Message; }

std::string BVAdImpressionData::ToString() const {
    std::ostringstream s;
    s << "[AdInfo adUnitIdentifier: " << UnitName << ", networkName: " << Source << ", placement: " << Placement
      << ", revenue: " << Revenue << "]";
    return s.str();
}

}  // namespace Brivane::Ads
