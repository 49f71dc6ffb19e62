// The logging facade's writers and the "{N}" formatter.
#include "framework/Common.h"

#include <cstdlib>

#include "engine/core/Log.h"

namespace Brivane {
namespace {

// Expands "{N}" templates and writes the game's log lines to the engine log. FormatTexts scans the
// template once from left to right, using the small helpers to read the argument number and decide
// on zero padding. The tagged and context forms join their parts into one string first, and a
// failed assertion is logged as an error before it may abort.
bool ParseIndex(std::string_view text, std::size_t& index) {
    if (text.empty()) return false;
    // from_chars stops at the first character it can't use and still succeeds, so the end pointer
    // is compared too; otherwise "1x" would pass as 1.
    auto result = std::from_chars(text.data(), text.data() + text.size(), index);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// The empty check is needed because find_first_not_of also gives npos for empty text, which would
// make a plain "{0}" look padded.
bool IsAllZeros(std::string_view text) {
    return !text.empty() && text.find_first_not_of('0') == text.npos;
}

// Accepts one leading minus but not a bare "-"; texts such as "1.5" fail and are therefore written
// without padding.
bool IsInteger(std::string_view text) {
    if (!text.empty() && text.front() == '-') text.remove_prefix(1);
    return !text.empty() && text.find_first_not_of("0123456789") == text.npos;
}

// Pads an integer text to `width` digits, keeping a leading minus in front.
std::string PadInteger(const std::string& text, std::size_t width) {
    // front() needs a non-empty text, which the IsInteger test in FormatTexts ensures. The sign
    // doesn't count towards the width: "-5" at width 2 becomes "-05", and "123" stays as it is.
    const bool negative = text.front() == '-';
    const std::string_view digits = std::string_view(text).substr(negative ? 1 : 0);
    std::string out = negative ? "-" : "";
    if (digits.size() < width) out.append(width - digits.size(), '0');
    out.append(digits);
    return out;
}

}  // namespace

std::string Common::FormatTexts(std::string_view format, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(format.size() + 16);
    std::size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        // Doubled braces are handled before placeholders, so "{{0}}" comes out as "{0}" and no
        // argument is looked up.
        if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
            out.push_back(c);
            i += 2;
            continue;
        }
        if (c != '{') {
            out.push_back(c);
            ++i;
            continue;
        }
        const std::size_t close = format.find('}', i + 1);
        // An opening brace that is never closed ends the scan, and the rest of the text is copied
        // as it is.
        if (close == format.npos) {
            out.append(format.substr(i));
            break;
        }
        const std::string_view inner = format.substr(i + 1, close - i - 1);
        const std::size_t colon = inner.find(':');
        // Without a colon the length is npos, so the whole inner text is the index; "{0:00}"
        // splits into "0" and "00".
        const std::string_view indexText = inner.substr(0, colon);
        const std::string_view padding = colon == inner.npos ? std::string_view() : inner.substr(colon + 1);
        std::size_t index = 0;
        if (!ParseIndex(indexText, index) || index >= args.size()) {
            out.append(format.substr(i, close - i + 1));
        } else if (IsAllZeros(padding) && IsInteger(args[index])) {
            out.append(PadInteger(args[index], padding.size()));
        } else {
            out.append(args[index]);
        }
        i = close + 1;
    }
    return out;
}

void Common::Log(std::string_view message) {
    engine::Log::Info(message);
}

void Common::LogTag(std::string_view logTag, std::string_view message) {
    std::string text(logTag);
    text.push_back(' ');
    text.append(message);
    engine::Log::Info(text);
}

void Common::LogWarning(std::string_view message) {
    engine::Log::Warning(message);
}

void Common::LogWarning(std::string_view message, std::string_view context) {
    std::string text(message);
    text.append(" (");
    text.append(context);
    text.push_back(')');
    engine::Log::Warning(text);
}

void Common::Warning(bool condition, std::string_view message) {
    if (!condition) LogWarning(message);
}

void Common::LogError(std::string_view message) {
    engine::Log::Error(message);
}

void Common::LogErrorTag(std::string_view logTag, std::string_view message) {
    std::string text(logTag);
    text.push_back(' ');
    text.append(message);
    engine::Log::Error(text);
}

void Common::Assert(bool condition) {
    Assert(condition, std::string_view());
}

void Common::Assert(bool condition, std::string_view message) {
    if (condition) return;
    std::string text = "Assertion failed";
    if (!message.empty()) {
        text.append(": ");
        text.append(message);
    }
    // Logged before the abort so that the reason is passed on first.
    engine::Log::Error(text);
    if (AssertAborts()) std::abort();
}

// NDEBUG is read where this file is compiled, so callers follow this file's build setting and not
// their own.
bool Common::AssertAborts() {
#ifdef NDEBUG
    return false;
#else
    return true;
#endif
}

}  // namespace Brivane
