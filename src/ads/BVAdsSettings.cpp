// Reading the advertisement settings asset.
#include "ads/BVAdsSettings.h"

#include "engine/core/Log.h"
#include "engine/resource/Resources.h"

namespace Brivane::Ads {

// Turns the settings asset into a record, and falls back to a default one when the text is absent
// or does not parse, so callers get a usable value and need no error path; in that default
// IsTestID is true.
BVAdsSettings BVAdsSettings::Load(const engine::Resources* resources) {
    auto text = resources ? resources->LoadText(kPath) : std::nullopt;
    if (!text) {
        engine::Log::Warning(std::string("[Ads] ") + kPath + " is missing; no advertisement unit is set");
        return {};
    }
    auto r = engine::ReadRecord<BVAdsSettings>(*text, kPath);
    if (r.Ok()) return std::move(r).Value();
    engine::Log::Warning("[Ads] " + r.Error() + "; no advertisement unit is set");
    return {};
}

}  // namespace Brivane::Ads
