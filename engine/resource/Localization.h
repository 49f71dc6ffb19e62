// Texts by term key from JSON tables ("Localization/en": {"PLAY": "Play", ...}).
// The system language picks a table when one exists; English otherwise.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Resources;

class Localization {
public:
    // Loads the table for `language` ("en", "vi", ...) or English when it is missing.
    void Load(const Resources& resources, std::string language);
    // The language from the environment (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), e.g. "en".
    static std::string SystemLanguage();
    std::optional<std::string> Get(std::string_view term) const;
    // The term's text, or `fallback` when the table has none.
    std::string Text(std::string_view term, std::string_view fallback = "") const;
    const std::string& Language() const { return m_language; }

private:
    std::string m_language = "en";
    std::map<std::string, std::string, std::less<>> m_terms;
};

}  // namespace engine
