// The size and depth checks of outside JSON text, and the parse behind them.
#include "engine/data/JsonLimits.h"

#include "engine/data/JsonRecord.h"

namespace engine {

// Screens JSON text before parsing and turns failures into messages. ParseJsonText runs this check
// first and goes on to the parser only if it returns an empty string. The scan tracks just strings
// and brackets, without judging whether the text is valid JSON.
std::string CheckJsonLimits(std::string_view text, std::string_view what, const JsonLimits& limits) {
    if (text.size() > limits.MaxBytes) {
        return std::string(what) + ": " + std::to_string(text.size()) + " bytes, more than the " +
               std::to_string(limits.MaxBytes) + " allowed";
    }
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (escaped) {
                // The character after a backslash is skipped, so an escaped quote does not end the
                // string and expose later brackets to the count.
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Counts the opener first: with a limit of 64, the 65th open level is refused.
            if (++depth > limits.MaxDepth) {
                return std::string(what) + ": nested deeper than " + std::to_string(limits.MaxDepth) +
                       " levels at byte " + std::to_string(i);
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;  // unbalanced closers are the parser's to report
        }
    }
    return {};
}

bool ParseJsonText(std::string_view text, std::string_view what, nlohmann::json& out, std::string& error,
                   const JsonLimits& limits) {
    // Clears the caller's old value, so a refused text leaves null behind.
    out = nullptr;
    error = CheckJsonLimits(text, what, limits);
    if (!error.empty()) return false;
    try {
        out = nlohmann::json::parse(text.begin(), text.end());
        return true;
    } catch (const nlohmann::json::parse_error& e) {
        // parse_error derives from the library's exception type, so it must be caught first to
        // keep its byte position.
        error = detail::DescribeParseError(what, e);
    } catch (const nlohmann::json::exception& e) {
        error = std::string(what) + ": " + detail::JsonReason(e);  // a number too large for a double
    } catch (const std::exception& e) {
        error = std::string(what) + ": " + e.what();
    }
    out = nullptr;
    return false;
}

}  // namespace engine
