// Loading the advertisement settings asset once.
#include "ads/BVAdsSettings.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/resource/Resources.h"

namespace Brivane::Ads {

namespace {
std::unique_ptr<BVAdsSettings> s_settings;
}

BVAdsSettings& BVAdsSettings::Instance(const engine::Resources* resources) {
    if (s_settings) return *s_settings;
    s_settings = std::make_unique<BVAdsSettings>();
    auto text = resources ? resources->LoadText(kPath) : std::nullopt;
    if (!text) {
        engine::Log::Warning(std::string("[Ads] ") + kPath + " is missing; no advertisement unit is set");
        return *s_settings;
    }
    auto r = engine::ReadRecord<BVAdsSettings>(*text, kPath);
    if (r.Ok()) *s_settings = std::move(r).Value();
    else engine::Log::Warning("[Ads] " + r.Error() + "; no advertisement unit is set");
    return *s_settings;
}

void BVAdsSettings::Use(BVAdsSettings settings) { s_settings = std::make_unique<BVAdsSettings>(std::move(settings)); }
void BVAdsSettings::Reset() { s_settings.reset(); }

}  // namespace Brivane::Ads
