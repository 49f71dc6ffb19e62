// Localisation tables.
#include "engine/resource/Localization.h"

#include <cctype>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/data/JsonLimits.h"
#include "engine/resource/Resources.h"

namespace engine {

// Turns a language code into one table of terms held in memory, and terms into texts. Load tries a
// chain of table names, and the first table found takes the place of the previous terms; Choose
// does the same and then passes the result to the listener. Every lookup ends in Get: Text adds a
// fallback, Format fills placeholders in what Text returns, and Shown picks between a literal, the
// plain term and Format. Texts are returned as copies, so they outlive a later Load but do not
// follow it.
const std::vector<std::string>& Localization::Shipped() {
    static const std::vector<std::string> kShipped{"en", "es", "pt_BR", "fr", "de",
                                                   "it", "ru", "ja",    "ko", "zh"};
    return kShipped;
}

std::string Localization::SystemLanguage() {
    for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (!v || !*v) continue;
        std::string s(v);
        s = s.substr(0, s.find(':'));  // LANGUAGE lists several; the first wins
        // Cuts the encoding or modifier: "de_DE@euro" becomes "de_DE".
        s = s.substr(0, s.find_first_of(".@"));
        // Load accepts no dash in a table name and splits off the base language at an underscore.
        for (char& c : s)
            if (c == '-') c = '_';
        if (s == "C" || s == "POSIX" || s.empty()) return "en";
        return s;
    }
    return "en";
}

void Localization::Load(const Resources& resources, std::string language) {
    // Cleared before any table is found, so a failed load leaves no terms instead of those of the
    // previous language.
    m_terms.clear();
    ++m_version;
    std::vector<std::string> tries;
    auto add = [&tries](const std::string& name) {
        bool plain = !name.empty();
        // The name becomes part of a resource path, hence only letters, digits and underscores;
        // other names are skipped and the next candidate is tried.
        for (char c : name) plain = plain && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
        if (plain) tries.push_back(name);
    };
    add(language);
    const std::string base = language.substr(0, language.find('_'));
    if (base != language) add(base);
    // For "pt_PT" the candidates are pt_PT, pt, pt_BR and en, in that order.
    for (const std::string& shipped : Shipped())
        if (shipped != language && shipped.substr(0, shipped.find('_')) == base) add(shipped);
    add("en");
    std::optional<std::string> text;
    for (const std::string& name : tries) {
        text = resources.LoadText("Localization/" + name);
        if (text) {
            language = name;
            break;
        }
    }
    if (!text) {
        m_language = "en";
        Log::Warning("no localisation table found; texts show their literal values");
        return;
    }
    // Set before parsing: a table that turns out to be broken still names the language, and its
    // terms stay empty.
    m_language = language;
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

void Localization::Choose(const Resources& resources, const std::string& language) {
    Load(resources, language);
    // Reports the table that was loaded, not the request: "pt_PT" may arrive here as "pt_BR".
    if (m_onChoose) m_onChoose(m_language);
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

std::string Localization::Shown(std::string_view term, const std::vector<std::string>& args,
                                std::string_view literal) const {
    if (term.empty() || !Get(term)) return std::string(literal);
    // Without arguments the text skips Format, so a "{0}" in it stays visible.
    return args.empty() ? *Get(term) : Format(term, args);
}

std::string Localization::Format(std::string_view term, const std::vector<std::string>& args,
                                 std::string_view fallback) const {
    const std::string pattern = Text(term, fallback);
    std::string out;
    out.reserve(pattern.size() + 16);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{') {
            const std::size_t close = pattern.find('}', i);
            // Allows one or two characters between the braces: "{0}" has a distance of 2 and
            // "{12}" of 3, while "{}" and "{100}" are copied as ordinary text.
            if (close != std::string::npos && close > i + 1 && close - i <= 3) {
                std::size_t index = 0;
                bool digits = true;
                for (std::size_t k = i + 1; k < close; ++k) {
                    digits = digits && pattern[k] >= '0' && pattern[k] <= '9';
                    index = index * 10 + std::size_t(pattern[k] - '0');
                }
                if (digits) {
                    // A placeholder without a matching argument vanishes from the output.
                    if (index < args.size()) {
                        const std::string& a = args[index];
                        // A lone "@" is plain text, and an unknown "@TERM" gives nothing. Inserted
                        // text is not scanned again for placeholders.
                        out += a.size() > 1 && a[0] == '@' ? Text(std::string_view(a).substr(1), "") : a;
                    }
                    i = close;
                    continue;
                }
            }
        }
        out += pattern[i];
    }
    return out;
}

}  // namespace engine
