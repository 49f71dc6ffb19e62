// Texts by term key from JSON tables ("Localization/en": {"PLAY": "Play", ...}).
// The system language picks a table when one exists; English otherwise.
#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Resources;

class Localization {
  public:
    // The tables the game ships, in the order the settings offer them.
    static const std::vector<std::string>& Shipped();
    // Loads the table for `language` ("en", "pt_BR", "zh_CN", ...): the exact table, else the one
    // of its base language ("pt_BR" -> "pt"), else a shipped table of that base ("pt" -> "pt_BR"),
    // else English.
    void Load(const Resources& resources, std::string language);
    // The language from the environment (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), e.g. "en" or
    // "pt_BR" for LANG=pt_BR.UTF-8.
    static std::string SystemLanguage();
    // The player's choice: loads the table and tells the listener (which keeps the choice).
    void Choose(const Resources& resources, const std::string& language);
    void OnChoose(std::function<void(const std::string&)> listener) { m_onChoose = std::move(listener); }
    std::optional<std::string> Get(std::string_view term) const;
    // The term's text, or `fallback` when the table has none.
    std::string Text(std::string_view term, std::string_view fallback = "") const;
    // The term's text with {0}, {1}, ... replaced by `args`; an argument "@TERM" stands for that
    // term's own text (a month name inside a date). `fallback` is used when the table has none.
    std::string Format(std::string_view term, const std::vector<std::string>& args,
                       std::string_view fallback = "") const;
    // What a text node shows: its term's text (formatted with `args`), or `literal` when it has
    // no term or the table lacks it.
    std::string Shown(std::string_view term, const std::vector<std::string>& args,
                      std::string_view literal) const;
    const std::string& Language() const { return m_language; }
    // Grows by one at every load, so whatever caches a resolved text knows to look again.
    unsigned Version() const { return m_version; }

  private:
    std::string m_language = "en";
    unsigned m_version = 0;
    std::function<void(const std::string&)> m_onChoose;
    std::map<std::string, std::string, std::less<>> m_terms;
};

}  // namespace engine
