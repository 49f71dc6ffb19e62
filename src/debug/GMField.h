// One editable field of a record on the debug panel: its name, its kind and how to
// show it and set it from text. The panel builds its editors from two tables of these,
// the debug record's and the remote settings record's, both in declaration order.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Brivane {
class BVDebugDataModel;
}
namespace Brivane::Tessly {
class RemoteConfigDataModel;
}

namespace Brivane::Tessly {

enum class GMFieldKind { Bool, Int, Float, String };

struct GMField {
    std::string Name;
    GMFieldKind Kind = GMFieldKind::String;
    // The value as text: "true"/"false", decimal numbers, strings as they are.
    std::function<std::string()> ToText;
    // Stores the value read from `text` by the field's kind; text that does not read
    // as that kind leaves the field as it was and returns false.
    std::function<bool(std::string_view text)> SetFromText;
};

// Fields of the debug record, bound to `record` (which must outlive them).
std::vector<GMField> DebugConfigFields(BVDebugDataModel& record);
// Fields of the remote settings record, bound to `record`.
std::vector<GMField> RemoteConfigEditFields(RemoteConfigDataModel& record);

// Text readers shared by the editors: the whole text must be the value.
bool ParseGMBool(std::string_view text, bool& out);
bool ParseGMInt(std::string_view text, int& out);
bool ParseGMFloat(std::string_view text, float& out);
std::string FormatGMFloat(float value);

}  // namespace Brivane::Tessly
