// The wording of record reading errors, shared by every record type.
#include "engine/data/JsonRecord.h"

namespace engine::detail {

std::string JsonReason(const nlohmann::json::exception& e) {
    std::string text = e.what();
    if (!text.empty() && text.front() == '[') {
        auto close = text.find("] ");
        if (close != std::string::npos) text.erase(0, close + 2);
    }
    return text;
}

std::string DescribeParseError(std::string_view what, const nlohmann::json::parse_error& e) {
    std::string reason = JsonReason(e);
    // "parse error at line 1, column 5: syntax error while parsing value - invalid literal; ..."
    auto colon = reason.find(": ");
    if (reason.rfind("parse error", 0) == 0 && colon != std::string::npos) reason.erase(0, colon + 2);
    return std::string(what) + ": not JSON at byte " + std::to_string(e.byte) + " (" + reason + ")";
}

std::string DescribeMemberError(std::string_view what, const RecordMemberError& e) {
    std::string text(what);
    if (e.Path().empty()) return text + ": " + e.Reason();
    text += ": member '" + e.Path() + "'";
    text += e.WrongType() ? " has the wrong type: " : " has a bad value: ";
    return text + e.Reason();
}

}  // namespace engine::detail
