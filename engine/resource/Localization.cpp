// Localisation tables.
#include "engine/resource/Localization.h"

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/data/JsonLimits.h"
#include "engine/resource/Resources.h"

namespace engine {

std::string Localization::SystemLanguage() {
    for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (!v || !*v) continue;
        std::string s(v);
        auto cut = s.find_first_of("_.:@");
        s = s.substr(0, cut);
        if (s == "C" || s == "POSIX" || s.empty()) return "en";
        return s;
    }
    return "en";
}

void Localization::Load(const Resources& resources, std::string language) {
    m_terms.clear();
    auto text = resources.LoadText("Localization/" + language);
    if (!text && language != "en") {
        language = "en";
        text = resources.LoadText("Localization/en");
    }
    m_language = language;
    if (!text) {
        Log::Warning("no localisation table found; texts show their literal values");
        return;
    }
    nlohmann::json j;
    std::string error;
    if (!ParseJsonText(*text, "Localization/" + language, j, error) || !j.is_object()) {
        Log::Error(error.empty() ? "localisation table Localization/" + language + " is not a JSON object"
                                 : "localisation table " + error);
        return;
    }
    for (auto& [k, v] : j.items())
        if (v.is_string()) m_terms[k] = v.get<std::string>();
}

std::optional<std::string> Localization::Get(std::string_view term) const {
    auto it = m_terms.find(term);
    if (it == m_terms.end()) return std::nullopt;
    return it->second;
}

std::string Localization::Text(std::string_view term, std::string_view fallback) const {
    auto t = Get(term);
    return t ? *t : std::string(fallback);
}

}  // namespace engine
