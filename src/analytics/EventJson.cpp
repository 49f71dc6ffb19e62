// Writing an event record as JSON.
#include "analytics/EventJson.h"

#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>

#include "engine/tween/TweenManager.h"

namespace Brivane {

namespace {

// Turns one event record into a single line of JSON for the transports to store or send. The
// parameters become an array in their own order, then the fields are added one by one. The time
// appears both as text and as raw milliseconds; 1714557600123 reads 2024-05-01T10:00:00.123Z.
std::string IsoTime(std::int64_t ms) {
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    // C++ keeps the sign in %, so adding 1000 and reducing again holds the fraction within 0 to
    // 999 and the field at three digits.
    std::snprintf(text + n, sizeof text - n, ".%03dZ", static_cast<int>(((ms % 1000) + 1000) % 1000));
    return text;
}

}  // namespace

std::string EventToJsonLine(const EventRecord& record, const EventIdentity& identity) {
    nlohmann::ordered_json params = nlohmann::ordered_json::array();
    for (const TrackingParameter& p : record.Parameters) {
        nlohmann::ordered_json one;
        one["name"] = p.Name;
        if (const auto* s = std::get_if<std::string>(&p.Value)) {
            one["type"] = "string";
            one["value"] = *s;
        } else if (const auto* i = std::get_if<std::int64_t>(&p.Value)) {
            one["type"] = "int";
            one["value"] = *i;
        } else {
            one["type"] = "double";
            // Reached for whatever is neither string nor int64; std::get throws unless a double is
            // held.
            one["value"] = std::get<double>(p.Value);
        }
        params.push_back(std::move(one));
    }
    nlohmann::ordered_json line;
    // With session "ab" and sequence 7, an empty Id becomes "ab-7".
    line["id"] = record.Id.empty() ? identity.Session + "-" + std::to_string(record.Sequence) : record.Id;
    line["time"] = IsoTime(record.TimeMs);
    line["ms"] = record.TimeMs;
    line["stream"] = record.Stream;
    line["name"] = record.Name;
    line["params"] = std::move(params);
    line["session"] = identity.Session;
    line["device"] = identity.Device;
    line["seq"] = record.Sequence;
    // Invalid UTF-8 in a name or value is replaced, never fatal.
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace Brivane
