// Limits on JSON text that comes from outside the program (remote answers, saved files,
// level files, databases, prefabs, clips). The JSON library recurses on nested values when
// it converts, copies or writes them, so text nested a hundred thousand deep would overflow
// the stack long after it parsed; and a huge text costs its size several times over. Every
// reader of outside JSON goes through ParseJsonText, which checks the size and then the
// nesting depth in one pass over the bytes (brackets inside strings do not count) before the
// text is parsed at all.
#pragma once
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

struct JsonLimits {
    // Far above any file the game ships (the largest is under 100 KB, 15 levels deep) and
    // above a saved copy of the largest remote answer the fetch takes.
    static constexpr std::size_t kDefaultMaxBytes = 2 * 1024 * 1024;
    static constexpr int kDefaultMaxDepth = 64;

    std::size_t MaxBytes = kDefaultMaxBytes;
    int MaxDepth = kDefaultMaxDepth;
};

// Empty when `text` is within the limits, else why not, starting with `what`
// ("user_data: nested deeper than 64 levels at byte 70").
std::string CheckJsonLimits(std::string_view text, std::string_view what, const JsonLimits& limits = {});

// The parsed value, or false with `error` set (limits, then JSON syntax, each naming
// `what`). Never throws.
bool ParseJsonText(std::string_view text, std::string_view what, nlohmann::json& out, std::string& error,
                   const JsonLimits& limits = {});

}  // namespace engine
