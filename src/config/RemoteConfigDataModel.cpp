// The remote settings record's field table, its JSON form and the field-by-field
// application of remote values.
//
// Sections:
//   1. the field table; parsing booleans and numbers from text
//   2. the values a field may take (FieldRange, kRanges, RangeOf)
//   3. helpers on one field: Number, CopyField, ReadMember
//   4. the table: RemoteConfigFields, FindRemoteConfigField, RemoteConfigFieldKindName
//   5. one field: as text, set from text, against its range (ToText, SetFromText, CheckRange)
//   6. the record's JSON form: RemoteConfigToJson, RemoteConfigFromJson, ParseRemoteConfig
//   7. remote values: RemoteValuesFromJson, applied field by field (ApplyRemoteValues)
#include "config/RemoteConfigDataModel.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/data/JsonLimits.h"

namespace Brivane::Tessly {
namespace {

// Turns text and JSON into a typed settings record and back, driven by one table whose entries
// pair a field's name and kind with a pointer to its member. Saved JSON is read strictly by JSON
// type into a fresh record, while remote values travel as text and are parsed by kind. Both routes
// store a value first and then check it against the range table, falling back to the default for
// saved data and to the current value for remote data. The tables are constant; the records being
// read or changed belong to the caller.
constexpr std::string_view kRemoteConfigTag = "[RemoteConfig] ";

// Each list entry becomes one table row: the name is turned into a string, the kind into an
// enumerator, and the member pointer selects the matching alternative of the variant. Kind and
// pointer come from the same entry, which is why later code can dereference Get<T> after switching
// on Kind.
#define TESSLY_REMOTE_CONFIG_ENTRY(kind, name, value) \
    RemoteConfigField{#name, RemoteConfigFieldKind::kind, &RemoteConfigDataModel::name},
const std::array kFields{TESSLY_REMOTE_CONFIG_FIELDS(TESSLY_REMOTE_CONFIG_ENTRY)};
#undef TESSLY_REMOTE_CONFIG_ENTRY

// The cast to unsigned char is needed because tolower is undefined for negative values, which
// plain char can hold for bytes above 127.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Case is ignored but spaces are not trimmed, so "TRUE" and "1" read as true while " true", "yes"
// and an empty text give no value.
std::optional<bool> ParseBool(std::string_view text) {
    const std::string t = Lower(text);
    if (t == "true" || t == "1") return true;
    if (t == "false" || t == "0") return false;
    return std::nullopt;
}

// from_chars skips no leading spaces and takes no plus sign, and the ptr != end test refuses
// leftovers, so "60" parses but "60x" and "60.0" do not. Numbers beyond 64 bits are refused, while
// 4294967356 (2^32 + 60) passes and is kept as 60.
std::optional<std::int32_t> ParseInt(std::string_view text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    // The service hands out 64-bit integers; the record keeps their low 32 bits.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

std::optional<float> ParseFloat(std::string_view text) {
    double value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    // from_chars also accepts "inf" and "nan", so finiteness is tested here. The size test must
    // come before the cast, because a double such as 1e39 does not fit in a float.
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(value);
}

// The values a field may take: numbers between Min and Max, texts of at most Max bytes.
// A remote answer (or a saved copy of one) must never make a price negative and so pay the
// player for buying, nor set a count or a wait that no screen can live with.
struct FieldRange {
    // Matched by exact spelling against the field's name. A row whose name matches no field has no
    // effect, and that field then goes unchecked.
    std::string_view Name;
    double Min;
    double Max;
};
constexpr double kCoins = 100'000;   // any price, cost or coin reward
constexpr double kLevels = 100'000;  // any player level
constexpr double kSeconds = 3'600;   // any advert pacing time
// One limit for each String field, applied by CheckRange directly rather than through a row in
// kRanges.
constexpr double kTextBytes = 64 * 1024;
// Both bounds are inclusive. Each Int and Float field has a row here, and its default lies inside
// it; Bool fields need none. A new numeric field needs its own row to be limited.
constexpr FieldRange kRanges[] = {
    {"CoinPlayOn", 0, kCoins},
    {"CoinPlayOnStep", 0, kCoins},
    {"CoinPlayOnMax", 0, kCoins},
    {"CoinRewardedLevel", 0, kCoins},
    {"CoinRewardedAds", 0, kCoins},
    {"CoinRefill", 0, kCoins},
    {"CoinBoosterUndo", 0, kCoins},
    {"CoinBoosterShuffle", 0, kCoins},
    {"CoinBoosterPop", 0, kCoins},
    {"CoinBoosterExtraSlot", 0, kCoins},
    {"CoinBoosterAutoSelect", 0, kCoins},
    {"ForceShowRewardBooster", 0, 1},
    {"LevelUnlockBoosterUndo", 0, kLevels},
    {"LevelUnlockBoosterExtraSlot", 0, kLevels},
    {"LevelUnlockBoosterShuffle", 0, kLevels},
    {"LevelUnlockBoosterAutoSelect", 0, kLevels},
    {"LevelUnlockBoosterPop", 0, kLevels},
    {"FirstRewardBooster", 0, 100},
    {"FirstTimeCoin", 0, kCoins},
    {"ResultDisableContinueCount", 0, 1000},
    {"DefaultThemeID", -1000, 1000},
    {"VersionLevelData", 1, 1000},
    {"ThemeSet", -1000, 1000},       // 1: the new set, anything else: the player's
    {"NewThemeID", -1000, 1000},     // outside 1 to 4 counts as 1
    {"TileSetConfig", -1000, 1000},  // negative: the default set
    {"InterstitialGameLevelRequired", 0, kLevels},
    {"BannerGameLevelRequired", 0, kLevels},
    {"InterstitialTimeWaitLoad", 0, kSeconds},
    {"InterstitialFirstTimeShow", 0, kSeconds},
    {"InterstitialMaxTimePlay", 0, 1000},
    {"InterstitialTimeShow", 0, kSeconds},
    {"InterstitialLevelsBetween", 0, 1000},
    {"RewardedTimeShow", 0, kSeconds},
    {"RewardedAdsTimeWaitLoad", 0, 120},
    {"BannerPosition", 0, 8},
    {"BannerType", 0, 8},
    {"ContinueTimeClose", 0, kSeconds},
    {"ContinueTimeShowButtonClose", 0, kSeconds},
    {"PopupMenuHomeCountToShow", 0, 1000},
    {"RateMinStar", 0, 5},
    {"RateMaxCountShow", 0, 1000},
    {"SongIndex", 0, kLevels},
    {"MusicTimeLatency", 0, 10},
    {"MusicTimeLatencyBluetooth", 0, 10},
    {"CustomDuration", 0, kSeconds},
    {"CustomAmplitude", 0, 1000},
    {"GameResultSongDisplay", 0, 1000},
    {"TimeSongDisplayImpression", 0, kSeconds},
};

const FieldRange* RangeOf(std::string_view name) {
    for (const auto& range : kRanges) {
        if (range.Name == name) return &range;
    }
    // CheckRange takes nullptr to mean that the field has no limits.
    return nullptr;
}

// Formats the limits shown in range messages. Whole values go through long long because to_chars
// picks the shortest spelling, which would print 100000 as 1e+05.
std::string Number(double value) {
    if (value == std::trunc(value)) return std::to_string(static_cast<long long>(value));
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("?");
}

// Copies one field's value from `from` into `to`.
void CopyField(const RemoteConfigField& field, const RemoteConfigDataModel& from, RemoteConfigDataModel& to) {
    // The generic lambda is compiled once for each member type in the variant, so strings and
    // numbers are copied by the same line.
    std::visit([&](auto member) { to.*member = from.*member; }, field.Pointer);
}

// Reads one member from JSON by the field's kind; false when the JSON type does not fit.
bool ReadMember(const RemoteConfigField& field, const nlohmann::json& value, RemoteConfigDataModel& record) {
    // Each kind demands its own JSON type with no conversion from text: the string "60" does not
    // fit an Int, and the number 1 does not fit a Bool. The member is written after its checks
    // pass, so a false return leaves it unchanged.
    switch (field.Kind) {
        case RemoteConfigFieldKind::Bool:
            if (!value.is_boolean()) return false;
            *field.Get<bool>(record) = value.get<bool>();
            return true;
        case RemoteConfigFieldKind::Int:
            if (value.is_number_integer()) {
                // Keeps the low 32 bits, as ParseInt does, so the same large integer gives the
                // same setting from saved JSON and from remote text: 4294967301 becomes 5.
                const auto wide = static_cast<std::uint64_t>(value.get<std::int64_t>());
                *field.Get<std::int32_t>(record) =
                    static_cast<std::int32_t>(static_cast<std::uint32_t>(wide));
                return true;
            }
            if (value.is_number_float()) {
                // A whole number written with a fraction part (7.0) still reads as 7.
                const double d = value.get<double>();
                // The bounds are tested before the cast because converting an out-of-range double
                // to an integer is undefined. Unlike integers, oversized floats are refused rather
                // than cut to 32 bits, and so is 7.5.
                if (d != std::trunc(d) || d < std::numeric_limits<std::int32_t>::min() ||
                    d > std::numeric_limits<std::int32_t>::max())
                    return false;
                *field.Get<std::int32_t>(record) = static_cast<std::int32_t>(d);
                return true;
            }
            return false;
        case RemoteConfigFieldKind::Float: {
            // Integers are accepted too, so a time saved as 15 reads as 15.0.
            if (!value.is_number()) return false;
            const double d = value.get<double>();
            if (std::fabs(d) > std::numeric_limits<float>::max()) return false;
            *field.Get<float>(record) = static_cast<float>(d);
            return true;
        }
        case RemoteConfigFieldKind::String:
            if (!value.is_string()) return false;
            *field.Get<std::string>(record) = value.get<std::string>();
            return true;
    }
    return false;
}

}  // namespace

// The span views the static table, so it stays valid and the caller owns nothing.
std::span<const RemoteConfigField> RemoteConfigFields() {
    return kFields;
}

// The match is case-sensitive. The result points into the static table, or is nullptr for an
// unknown name.
const RemoteConfigField* FindRemoteConfigField(std::string_view name) {
    for (const auto& field : kFields) {
        if (field.Name == name) return &field;
    }
    return nullptr;
}

std::string_view RemoteConfigFieldKindName(RemoteConfigFieldKind kind) {
    switch (kind) {
        case RemoteConfigFieldKind::Bool:
            return "bool";
        case RemoteConfigFieldKind::Int:
            return "int";
        case RemoteConfigFieldKind::Float:
            return "float";
        case RemoteConfigFieldKind::String:
            return "string";
    }
    return "?";
}

std::string RemoteConfigField::ToText(const RemoteConfigDataModel& record) const {
    switch (Kind) {
        case RemoteConfigFieldKind::Bool:
            return *Get<bool>(record) ? "true" : "false";
        case RemoteConfigFieldKind::Int:
            return std::to_string(*Get<std::int32_t>(record));
        case RemoteConfigFieldKind::Float: {
            char buffer[32];
            // The float overload gives the shortest text that reads back as the same float, so
            // 0.2f shows as 0.2 rather than the longer digits of its double value.
            auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, *Get<float>(record));
            return ec == std::errc() ? std::string(buffer, end) : std::string("0");
        }
        case RemoteConfigFieldKind::String:
            return *Get<std::string>(record);
    }
    return {};
}

bool RemoteConfigField::SetFromText(RemoteConfigDataModel& record, std::string_view text,
                                    std::string* error) const {
    bool ok = false;
    switch (Kind) {
        case RemoteConfigFieldKind::Bool:
            // The comma operator makes the store and the ok flag one statement under the if, so a
            // failed parse touches neither.
            if (auto v = ParseBool(text)) *Get<bool>(record) = *v, ok = true;
            break;
        case RemoteConfigFieldKind::Int:
            if (auto v = ParseInt(text)) *Get<std::int32_t>(record) = *v, ok = true;
            break;
        case RemoteConfigFieldKind::Float:
            if (auto v = ParseFloat(text)) *Get<float>(record) = *v, ok = true;
            break;
        case RemoteConfigFieldKind::String:
            *Get<std::string>(record) = std::string(text);
            ok = true;
            break;
    }
    // A String accepts any text, so this message arises for the other three kinds.
    if (!ok && error) {
        *error = "value \"" + std::string(text) + "\" for " + std::string(Name) + " is not a " +
                 std::string(RemoteConfigFieldKindName(Kind));
    }
    return ok;
}

// Judges the value already stored in the record, not a text about to be stored. A caller that must
// not expose a bad value therefore stores it in a scratch record first, as ApplyRemoteValues does.
std::string RemoteConfigField::CheckRange(const RemoteConfigDataModel& record) const {
    if (Kind == RemoteConfigFieldKind::String) {
        const std::size_t length = Get<std::string>(record)->size();
        if (length <= static_cast<std::size_t>(kTextBytes)) return {};
        return std::string(Name) + " is " + std::to_string(length) + " bytes long, more than " +
               Number(kTextBytes);
    }
    const FieldRange* range = RangeOf(Name);
    // Bool fields leave here, since they have no row.
    if (!range) return {};
    double value = 0;
    if (Kind == RemoteConfigFieldKind::Int) value = *Get<std::int32_t>(record);
    if (Kind == RemoteConfigFieldKind::Float) value = *Get<float>(record);
    // Written as an inside test so that a NaN, which fails both comparisons, counts as outside.
    if (value >= range->Min && value <= range->Max) return {};
    return std::string(Name) + " = " + ToText(record) + " is outside " + Number(range->Min) + " to " +
           Number(range->Max);
}

nlohmann::ordered_json RemoteConfigToJson(const RemoteConfigDataModel& record) {
    // ordered_json keeps insertion order, which is what carries the declaration order into the
    // output; plain json would sort the keys.
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (const auto& field : kFields) {
        std::visit([&](auto member) { json[std::string(field.Name)] = record.*member; }, field.Pointer);
    }
    return json;
}

// Gives compact text without indentation. String fields must hold valid UTF-8, because dump()
// throws on other bytes by default.
std::string RemoteConfigToJsonText(const RemoteConfigDataModel& record) {
    return RemoteConfigToJson(record).dump();
}

RemoteConfigParse RemoteConfigFromJson(const nlohmann::json& json) {
    RemoteConfigParse result;
    if (json.is_null()) {
        // Null is reported apart from Error, so a caller can tell an absent record from a damaged
        // one. Record stays empty in both cases.
        result.IsNull = true;
        return result;
    }
    if (!json.is_object()) {
        result.Error = "the settings are not a JSON object";
        return result;
    }
    // Starts with every default and is filled locally. It reaches the result after the last field,
    // so an early return on a wrong type hands out no partial record.
    RemoteConfigDataModel record;
    const RemoteConfigDataModel defaults;
    for (const auto& field : kFields) {
        auto it = json.find(field.Name);
        if (it == json.end() || it->is_null()) continue;  // keeps the default
        if (!ReadMember(field, *it, record)) {
            result.Error = "member " + std::string(field.Name) + " should be a " +
                           std::string(RemoteConfigFieldKindName(field.Kind)) + " but is " + it->type_name();
            return result;
        }
        // A bad range costs one field, not the whole read: a saved CoinPlayOn of -5 has the right
        // type, is stored, fails 0 to 100000, and is put back to 60.
        if (std::string outside = field.CheckRange(record); !outside.empty()) {
            engine::Log::Warning(std::string(kRemoteConfigTag) + "Stored " + outside + "; keeping the default " +
                                 field.ToText(defaults));
            CopyField(field, defaults, record);
        }
    }
    result.Record = std::move(record);
    return result;
}

RemoteConfigParse ParseRemoteConfig(std::string_view text) {
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        RemoteConfigParse result;
        result.IsNull = true;
        return result;
    }
    // Runs before the parser, so a text over the limits is refused without being parsed.
    if (std::string tooLarge = engine::CheckJsonLimits(text, "the text"); !tooLarge.empty()) {
        RemoteConfigParse result;
        result.Error = tooLarge;
        return result;
    }
    // The false argument turns exceptions off; a syntax error comes back as a discarded value
    // instead.
    nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded()) {
        RemoteConfigParse result;
        result.Error = "the text is not valid JSON";
        return result;
    }
    return RemoteConfigFromJson(json);
}

RemoteConfigValues RemoteValuesFromJson(const nlohmann::json& object) {
    RemoteConfigValues values;
    // Anything but an object yields an empty map, which ApplyRemoteValues treats as nothing to
    // change.
    if (!object.is_object()) return values;
    for (const auto& [key, value] : object.items()) {
        if (value.is_string()) {
            // Taken directly because dump() would add quotes, and a quoted "60" would then fail
            // ParseInt.
            values[key] = value.get<std::string>();
        } else if (value.is_null()) {
            // An empty text is rejected later for Bool, Int and Float fields, but it clears a
            // String field.
            values[key] = "";
        } else {
            // The JSON spelling matters for Int fields: 7 is accepted, while 7.0 becomes "7.0" and
            // ParseInt refuses it, although the saved form would read it as 7.
            values[key] = value.dump();
        }
    }
    return values;
}

RemoteApplyReport ApplyRemoteValues(RemoteConfigDataModel& record, const RemoteConfigValues& values) {
    RemoteApplyReport report;
    RemoteConfigDataModel candidate;  // each value is converted and checked here first
    for (const auto& field : kFields) {
        // The map's std::less<> comparator allows lookup by string_view without building a string.
        auto it = values.find(field.Name);
        if (it == values.end()) continue;
        std::string error;
        // The order matters: conversion fills candidate, and the range check then reads it from
        // there. Either failure leaves its reason in error. With CoinRefill at 400, a remote "-1"
        // converts, fails the range 0 to 100000, and leaves 400 in place.
        if (field.SetFromText(candidate, it->second, &error) &&
            (error = field.CheckRange(candidate)).empty()) {
            CopyField(field, candidate, record);
            report.Applied.emplace_back(field.Name);
        } else {
            // The value shown is the record's current one, which may differ from the default if an
            // earlier update changed it.
            engine::Log::Warning(std::string(kRemoteConfigTag) + "Remote " + error + "; keeping " + field.ToText(record));
            report.Rejected.emplace_back(field.Name);
        }
    }
    return report;
}

}  // namespace Brivane::Tessly
