// The debug panel's field tables and the text readers of its editors.
#include "debug/GMField.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <variant>

#include "config/BVGameConfig.h"
#include "config/RemoteConfigDataModel.h"

namespace Brivane::Tessly {
namespace {

using DebugMember =
    std::variant<bool BVDebugDataModel::*, std::int32_t BVDebugDataModel::*, std::string BVDebugDataModel::*>;

// Pairs a debug field's name with a pointer to the member that holds it. DebugConfigFields turns
// these pairs into GMField values, whose closures read and write the record in place as text. The
// active alternative of the variant already tells the member's type, so an entry carries no kind
// of its own, and a type the variant lacks cannot be listed.
struct DebugEntry {
    const char* Name;
    DebugMember Member;
};

// Every public field of the debug record, in the order the record declares them.
const DebugEntry kDebugEntries[] = {
    {"CurrentLevel", &BVDebugDataModel::CurrentLevel},
    {"VersionData", &BVDebugDataModel::VersionData},
    {"TileSet", &BVDebugDataModel::TileSet},
    {"UseNewData", &BVDebugDataModel::UseNewData},
    {"UnlimitedLife", &BVDebugDataModel::UnlimitedLife},
    {"ForceDisplayRewardBooster", &BVDebugDataModel::ForceDisplayRewardBooster},
    {"BoosterShuffleCount", &BVDebugDataModel::BoosterShuffleCount},
    {"BoosterUndoCount", &BVDebugDataModel::BoosterUndoCount},
    {"BoosterPopCount", &BVDebugDataModel::BoosterPopCount},
    {"BoosterExtraSlotCount", &BVDebugDataModel::BoosterExtraSlotCount},
    {"BoosterAutoSelecCount", &BVDebugDataModel::BoosterAutoSelecCount},
    {"IsSkipAds", &BVDebugDataModel::IsSkipAds},
    {"IsAutoPlay", &BVDebugDataModel::IsAutoPlay},
    {"DisableUI", &BVDebugDataModel::DisableUI},
    {"CurrentCountry", &BVDebugDataModel::CurrentCountry},
};

// The closures keep the address of the bool, not a copy, so ToText gives the value of the moment,
// even after a change made elsewhere.
GMField BoolField(std::string name, bool& value) {
    bool* v = &value;
    return {std::move(name), GMFieldKind::Bool, [v] { return std::string(*v ? "true" : "false"); },
            [v](std::string_view text) { return ParseGMBool(text, *v); }};
}

GMField IntField(std::string name, std::int32_t& value) {
    std::int32_t* v = &value;
    return {std::move(name), GMFieldKind::Int, [v] { return std::to_string(*v); },
            [v](std::string_view text) { return ParseGMInt(text, *v); }};
}

GMField StringField(std::string name, std::string& value) {
    std::string* v = &value;
    return {std::move(name), GMFieldKind::String, [v] { return *v; },
            [v](std::string_view text) {
                *v = std::string(text);
                // Any text is a valid string, the empty one included, so this editor refuses
                // nothing.
                return true;
            }};
}

GMFieldKind KindOf(RemoteConfigFieldKind kind) {
    switch (kind) {
        case RemoteConfigFieldKind::Bool:
            return GMFieldKind::Bool;
        case RemoteConfigFieldKind::Int:
            return GMFieldKind::Int;
        case RemoteConfigFieldKind::Float:
            return GMFieldKind::Float;
        case RemoteConfigFieldKind::String:
            return GMFieldKind::String;
    }
    // Reached only by a value outside the enumerators. The switch has no default label, so a
    // compiler can warn when a new kind lacks its case.
    return GMFieldKind::String;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    // Shifts only A to Z, so the result does not depend on the locale; digits and the bytes of
    // other alphabets pass through.
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace

// Case does not matter, so "ON" reads as true. Spaces are not trimmed: " on" matches no word, and
// `out` stays as it was.
bool ParseGMBool(std::string_view text, bool& out) {
    const std::string t = Lower(text);
    if (t == "true" || t == "1" || t == "on") {
        out = true;
        return true;
    }
    if (t == "false" || t == "0" || t == "off") {
        out = false;
        return true;
    }
    return false;
}

bool ParseGMInt(std::string_view text, int& out) {
    // from_chars takes a minus sign but no plus, so a leading plus is dropped first: "+12" reads
    // as 12.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The end test refuses a tail: "12a" yields 12 but stops before the "a". 3000000000 fails too,
    // being out of range for a 32-bit int. `out` is written only after these tests, so a refused
    // text changes nothing.
    if (text.empty() || ec != std::errc() || ptr != end) return false;
    out = value;
    return true;
}

bool ParseGMFloat(std::string_view text, float& out) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return false;
    // Read as a double so that the range can be tested before narrowing: 1e39 is a finite double
    // but above the largest float, about 3.4e38. from_chars also accepts "inf" and "nan", which
    // the first test turns away.
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(value);
    return true;
}

std::string FormatGMFloat(float value) {
    char buffer[32];
    // Called with a float, to_chars writes the shortest text that reads back as the same float, so
    // 0.1f gives "0.1"; widened to double it would show the extra digits.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

std::vector<GMField> DebugConfigFields(BVDebugDataModel& record) {
    std::vector<GMField> fields;
    for (const DebugEntry& e : kDebugEntries) {
        std::visit(
            [&](auto member) {
                auto& value = record.*member;
                using V = std::decay_t<decltype(value)>;
                // decay_t has stripped the reference that decltype reports for `value`; without
                // that no type test here would match.
                if constexpr (std::is_same_v<V, bool>) {
                    fields.push_back(BoolField(e.Name, value));
                } else if constexpr (std::is_same_v<V, std::int32_t>) {
                    fields.push_back(IntField(e.Name, value));
                } else {
                    fields.push_back(StringField(e.Name, value));
                }
            },
            e.Member);
    }
    return fields;
}

std::vector<GMField> RemoteConfigEditFields(RemoteConfigDataModel& record) {
    std::vector<GMField> fields;
    for (const RemoteConfigField& f : RemoteConfigFields()) {
        // The closures keep the address of the table entry, so the table must stay in place for as
        // long as the fields are used.
        const RemoteConfigField* field = &f;
        RemoteConfigDataModel* r = &record;
        fields.push_back({std::string(f.Name), KindOf(f.Kind), [field, r] { return field->ToText(*r); },
                          [field, r](std::string_view text) {
                              if (field->Kind == RemoteConfigFieldKind::Bool) {
                                  // The toggle's words, the same as the debug record's.
                                  bool value = false;
                                  // Parsed into a local first, so the record is touched only once
                                  // the text has been accepted.
                                  if (!ParseGMBool(text, value)) return false;
                                  *field->Get<bool>(*r) = value;
                                  return true;
                              }
                              if (field->Kind == RemoteConfigFieldKind::Int) {
                                  int value = 0;
                                  if (!ParseGMInt(text, value)) return false;
                                  *field->Get<std::int32_t>(*r) = value;
                                  return true;
                              }
                              // Floats and strings are left to the settings field's own reader.
                              return field->SetFromText(*r, text);
                          }});
    }
    return fields;
}

}  // namespace Brivane::Tessly
