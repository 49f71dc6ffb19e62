// Reading and changing the simulated ad network's behaviour.
#include "ads/AdNetworkSettings.h"

#include <charconv>
#include <cstdlib>
#include <functional>

namespace Brivane::Ads {

// Holds the rules for changing the simulated network's behaviour by text. Set takes one KEY=VALUE
// word, optionally with a format before a dot, checks the value through the small parsers and
// writes it to the settings of one format, of all six, or of the whole network. For maps a format
// to its settings and is what the per-format keys write through. FromText reads a whole record
// instead of a single word.
AdFormatBehaviour& AdNetworkBehaviour::For(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial: return Interstitial;
        case AdFormat::Rewarded: return Rewarded;
        case AdFormat::Banner: return Banner;
        case AdFormat::MREC: return MREC;
        case AdFormat::AppOpen: return AppOpen;
        case AdFormat::BannerCollapsible: return BannerCollapsible;
    }
    return Interstitial;
}

const AdFormatBehaviour& AdNetworkBehaviour::For(AdFormat format) const {
    // The cast only shares the switch: the other overload changes nothing, and the result is const
    // again.
    return const_cast<AdNetworkBehaviour*>(this)->For(format);
}

namespace {

bool ToDouble(std::string_view text, double& out) {
    // strtod needs a terminated string, which a view does not promise. The end check refuses
    // trailing text such as "0.5s".
    std::string s(text);
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && end == s.c_str() + s.size();
}

bool ToBool(std::string_view text, bool& out) {
    // The return value says whether the word was understood; the setting itself goes to out.
    if (text == "1" || text == "true" || text == "on") return out = true, true;
    if (text == "0" || text == "false" || text == "off") return out = false, true;
    return false;
}

std::vector<std::string> SplitCodes(std::string_view text) {
    std::vector<std::string> codes;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) comma = text.size();
        // Empty pieces are skipped: "a,,b" gives two codes, and "," gives none, which Set refuses.
        if (comma > start) codes.emplace_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return codes;
}

}  // namespace

// Values are checked before they are stored, so a refused word changes no setting. The error
// pointer may be null.
bool AdNetworkBehaviour::Set(std::string_view word, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    std::size_t eq = word.find('=');
    if (eq == std::string_view::npos) return fail("expected KEY=VALUE, got \"" + std::string(word) + "\"");
    std::string_view key = word.substr(0, eq), value = word.substr(eq + 1);

    std::vector<AdFormat> formats = {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Banner,
                                     AdFormat::MREC,         AdFormat::AppOpen,  AdFormat::BannerCollapsible};
    // "banner.fill=0.5" narrows the list to the banner and leaves "fill" as the key; "fill=0.5"
    // keeps all six formats.
    if (std::size_t dot = key.find('.'); dot != std::string_view::npos) {
        AdFormat f;
        if (!ParseAdFormatKey(key.substr(0, dot), f)) return fail("unknown format \"" + std::string(key.substr(0, dot)) + "\"");
        formats = {f};
        key = key.substr(dot + 1);
    }
    double d = 0;
    bool b = false;
    auto perFormat = [&](const std::function<void(AdFormatBehaviour&)>& apply) {
        for (AdFormat f : formats) apply(For(f));
        return true;
    };
    if (key == "fill") {
        if (!ToDouble(value, d) || d < 0 || d > 1) return fail("fill takes a number from 0 to 1");
        return perFormat([d](AdFormatBehaviour& f) { f.Fill = d; });
    }
    if (key == "latency") {
        if (!ToDouble(value, d) || d < 0) return fail("latency takes seconds, 0 or more");
        return perFormat([d](AdFormatBehaviour& f) { f.Latency = d; });
    }
    if (key == "revenue") {
        if (!ToDouble(value, d) || d < 0) return fail("revenue takes a number, 0 or more");
        return perFormat([d](AdFormatBehaviour& f) { f.Revenue = d; });
    }
    if (key == "failure") {
        auto codes = SplitCodes(value);
        if (codes.empty()) return fail("failure takes one or more codes separated by commas");
        return perFormat([&codes](AdFormatBehaviour& f) { f.FailureCodes = codes; });
    }
    // A single format in the list means that a prefix was given, so "banner.offline=1" is refused
    // here.
    if (formats.size() == 1) return fail("\"" + std::string(key) + "\" is not a per-format key");
    if (key == "offline" || key == "grant_reward" || key == "display_fails" || key == "init_success" ||
        key == "tablet") {
        if (!ToBool(value, b)) return fail(std::string(key) + " takes 0 or 1");
        (key == "offline" ? Offline : key == "grant_reward" ? GrantReward : key == "display_fails" ? DisplayFails
                                                           : key == "init_success"                ? InitSucceeds
                                                                                                   : Tablet) = b;
        return true;
    }
    if (key == "countdown" || key == "reward_after_close" || key == "init_latency" || key == "dpi") {
        if (!ToDouble(value, d)) return fail(std::string(key) + " takes a number");
        // Negative countdown and init_latency values become 0, reward_after_close keeps its sign,
        // and a dpi that is not above 0 leaves the old value while the word still counts as
        // accepted.
        if (key == "countdown") Countdown = d < 0 ? 0 : d;
        else if (key == "reward_after_close") RewardAfterClose = d;
        else if (key == "init_latency") InitLatency = d < 0 ? 0 : d;
        else Dpi = d > 0 ? float(d) : Dpi;
        return true;
    }
    return fail("unknown key \"" + std::string(key) + "\"");
}

// On failure the result is a default behaviour, not a partly read one; error is written only then.
AdNetworkBehaviour AdNetworkBehaviour::FromText(const std::string& text, std::string* error) {
    auto r = engine::ReadRecord<AdNetworkBehaviour>(text, "Settings/AdNetwork");
    if (r.Ok()) return r.Value();
    if (error) *error = r.Error();
    return {};
}

}  // namespace Brivane::Ads
