// The remote settings record's field table, its JSON form and the field-by-field
// application of remote values.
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

constexpr std::string_view kTag = "[RemoteConfig] ";

#define TESSLY_REMOTE_CONFIG_ENTRY(kind, name, value) \
    RemoteConfigField{#name, RemoteConfigFieldKind::kind, &RemoteConfigDataModel::name},
const std::array kFields{TESSLY_REMOTE_CONFIG_FIELDS(TESSLY_REMOTE_CONFIG_ENTRY)};
#undef TESSLY_REMOTE_CONFIG_ENTRY

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::optional<bool> ParseBool(std::string_view text) {
    const std::string t = Lower(text);
    if (t == "true" || t == "1") return true;
    if (t == "false" || t == "0") return false;
    return std::nullopt;
}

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
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(value);
}

// Reads one member from JSON by the field's kind; false when the JSON type does not fit.
bool ReadMember(const RemoteConfigField& field, const nlohmann::json& value, RemoteConfigDataModel& record) {
    switch (field.Kind) {
        case RemoteConfigFieldKind::Bool:
            if (!value.is_boolean()) return false;
            *field.Get<bool>(record) = value.get<bool>();
            return true;
        case RemoteConfigFieldKind::Int:
            if (value.is_number_integer()) {
                const auto wide = static_cast<std::uint64_t>(value.get<std::int64_t>());
                *field.Get<std::int32_t>(record) =
                    static_cast<std::int32_t>(static_cast<std::uint32_t>(wide));
                return true;
            }
            if (value.is_number_float()) {
                // A whole number written with a fraction part (7.0) still reads as 7.
                const double d = value.get<double>();
                if (d != std::trunc(d) || d < std::numeric_limits<std::int32_t>::min() ||
                    d > std::numeric_limits<std::int32_t>::max())
                    return false;
                *field.Get<std::int32_t>(record) = static_cast<std::int32_t>(d);
                return true;
            }
            return false;
        case RemoteConfigFieldKind::Float: {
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

std::span<const RemoteConfigField> RemoteConfigFields() {
    return kFields;
}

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
    if (!ok && error) {
        *error = "value \"" + std::string(text) + "\" for " + std::string(Name) + " is not a " +
                 std::string(RemoteConfigFieldKindName(Kind));
    }
    return ok;
}

nlohmann::ordered_json RemoteConfigToJson(const RemoteConfigDataModel& record) {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (const auto& field : kFields) {
        std::visit([&](auto member) { json[std::string(field.Name)] = record.*member; }, field.Pointer);
    }
    return json;
}

std::string RemoteConfigToJsonText(const RemoteConfigDataModel& record) {
    return RemoteConfigToJson(record).dump();
}

RemoteConfigParse RemoteConfigFromJson(const nlohmann::json& json) {
    RemoteConfigParse result;
    if (json.is_null()) {
        result.IsNull = true;
        return result;
    }
    if (!json.is_object()) {
        result.Error = "the settings are not a JSON object";
        return result;
    }
    RemoteConfigDataModel record;
    for (const auto& field : kFields) {
        auto it = json.find(field.Name);
        if (it == json.end() || it->is_null()) continue;  // keeps the default
        if (!ReadMember(field, *it, record)) {
            result.Error = "member " + std::string(field.Name) + " should be a " +
                           std::string(RemoteConfigFieldKindName(field.Kind)) + " but is " + it->type_name();
            return result;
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
    if (std::string tooLarge = engine::CheckJsonLimits(text, "the text"); !tooLarge.empty()) {
        RemoteConfigParse result;
        result.Error = tooLarge;
        return result;
    }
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
    if (!object.is_object()) return values;
    for (const auto& [key, value] : object.items()) {
        if (value.is_string()) {
            values[key] = value.get<std::string>();
        } else if (value.is_null()) {
            values[key] = "";
        } else {
            values[key] = value.dump();
        }
    }
    return values;
}

RemoteApplyReport ApplyRemoteValues(RemoteConfigDataModel& record, const RemoteConfigValues& values) {
    RemoteApplyReport report;
    for (const auto& field : kFields) {
        auto it = values.find(field.Name);
        if (it == values.end()) continue;
        std::string error;
        if (field.SetFromText(record, it->second, &error)) {
            report.Applied.emplace_back(field.Name);
        } else {
            engine::Log::Warning(std::string(kTag) + "Remote " + error + "; keeping " + field.ToText(record));
            report.Rejected.emplace_back(field.Name);
        }
    }
    return report;
}

}  // namespace Brivane::Tessly
