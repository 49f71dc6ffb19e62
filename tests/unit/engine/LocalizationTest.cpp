// The shipped language tables, the system language's pick of one, and formatted terms.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>

#include "engine/resource/Localization.h"
#include "engine/resource/Resources.h"

using namespace engine;

namespace {

// Checks the shipped translation tables against the English one, then loads them through
// Localization to see which table a locale picks and how terms are filled in. The table tests read
// the JSON straight from the assets directory, so they depend on neither the loader nor the
// environment. The pick tests change process-wide locale variables, which their fixture saves and
// restores.
nlohmann::json Table(const std::string& name) {
    std::ifstream in(std::string(TESSLY_ASSETS_DIR) + "/Localization/" + name + ".json");
    // With exceptions off, a missing or malformed file gives a discarded value, which then fails
    // the callers' is_object() check instead of throwing.
    return nlohmann::json::parse(in, nullptr, false);
}

// Collects slots such as {0} as a multiset: a translation may reorder them, so "{1} {0}" equals
// "{0} {1}", but dropping or repeating one makes the sets differ.
std::multiset<std::string> Placeholders(const std::string& s) {
    std::multiset<std::string> out;
    static const std::regex re(R"(\{[0-9]+\})");
    for (auto it = std::sregex_iterator(s.begin(), s.end(), re); it != std::sregex_iterator(); ++it)
        out.insert(it->str());
    return out;
}

TEST(LocalizationTables, EveryTableHasEveryEnglishTermAndNoOther) {
    const nlohmann::json en = Table("en");
    ASSERT_TRUE(en.is_object());
    for (const std::string& name : Localization::Shipped()) {
        SCOPED_TRACE(name);
        const nlohmann::json t = Table(name);
        ASSERT_TRUE(t.is_object()) << "Localization/" << name << ".json is missing or not JSON";
        for (auto& [term, text] : en.items()) {
            // Must stop the test here: t is const, and indexing a const JSON object with an absent
            // key is undefined.
            ASSERT_TRUE(t.contains(term)) << "missing " << term;
            ASSERT_TRUE(t[term].is_string()) << term;
            const std::string s = t[term].get<std::string>();
            EXPECT_FALSE(s.empty()) << term;
            // a translation keeps every number slot of the English text
            EXPECT_EQ(Placeholders(s), Placeholders(text.get<std::string>())) << term << ": " << s;
        }
        // The reverse direction: a term left in a translation after it is gone from English fails
        // here.
        for (auto& [term, text] : t.items()) EXPECT_TRUE(en.contains(term)) << "extra term " << term;
    }
}

// A term a screen names but the English table lacks would show its English literal everywhere.
TEST(LocalizationTables, EveryTermTheScreensNameIsInTheTables) {
    const nlohmann::json en = Table("en");
    // Searches the raw text, so a term is found at any nesting depth; a name with characters
    // outside letters, digits and underscore is not matched.
    static const std::regex term(R"re("term"\s*:\s*"([A-Za-z0-9_]+)")re");
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(std::string(TESSLY_ASSETS_DIR) + "/Prefabs")) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), term); it != std::sregex_iterator();
             ++it)
            EXPECT_TRUE(en.contains((*it)[1].str())) << entry.path().filename() << " names " << (*it)[1];
    }
}

// Saves only the locale variables that were set, copying their values because a later setenv may
// invalidate the pointer from getenv. TearDown clears all four before restoring, so one that began
// unset ends unset.
class LocalizationPick : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* v : kVars)
            if (const char* s = std::getenv(v)) m_saved.emplace_back(v, s);
        m_resources.SetRoots({TESSLY_ASSETS_DIR});
    }
    void TearDown() override {
        for (const char* v : kVars) unsetenv(v);
        for (auto& [k, v] : m_saved) setenv(k.c_str(), v.c_str(), 1);
    }
    static constexpr const char* kVars[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::pair<std::string, std::string>> m_saved;
    Resources m_resources;
};

TEST_F(LocalizationPick, TheSystemLanguagePicksTheNearestShippedTable) {
    struct Case {
        const char* var;
        const char* value;
        const char* table;
        const char* play;
    };
    const Case cases[] = {
        {"LANG", "pt_BR.UTF-8", "pt_BR", "Jogar"},
        {"LANG", "pt_PT.UTF-8", "pt_BR", "Jogar"},  // the one Portuguese table serves both
        {"LANG", "zh_CN.UTF-8", "zh", "开始"},
        {"LC_ALL", "ja_JP.UTF-8", "ja", "プレイ"},
        {"LANG", "de_AT.UTF-8@euro", "de", "Spielen"},
        {"LANGUAGE", "ru_RU:en", "ru", "Играть"},
        {"LANG", "ko-KR", "ko", "플레이"},
        {"LANG", "C.UTF-8", "en", "Play"},
        {"LANG", "vi_VN.UTF-8", "en", "Play"},  // not shipped: English
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.var) + "=" + c.value);
        // Clears what the previous row set; otherwise LC_ALL=ja_JP.UTF-8 would still be in place
        // when the LANG=de_AT row runs.
        for (const char* v : kVars) unsetenv(v);
        setenv(c.var, c.value, 1);
        Localization loc;
        loc.Load(m_resources, Localization::SystemLanguage());
        EXPECT_EQ(loc.Language(), c.table);
        EXPECT_EQ(loc.Text("PLAY"), c.play);
    }
}

TEST_F(LocalizationPick, TermsFillTheirSlotsInTheLanguagesOrder) {
    Localization loc;
    loc.Load(m_resources, "en");
    // An argument starting with @ names another term, here the month, while "25" goes in as it
    // stands.
    EXPECT_EQ(loc.Format("DAILY_PLAY", {"@MONTH_OF_12", "25"}), "Play December 25");
    const unsigned before = loc.Version();
    loc.Load(m_resources, "ru");
    EXPECT_GT(loc.Version(), before);
    EXPECT_EQ(loc.Format("DAILY_PLAY", {"@MONTH_OF_12", "25"}), "Играть 25 декабря");
    // Russian needs two month terms: MONTH_OF_12 gives "декабря" after a day number, MONTH_12 the
    // standalone "Декабрь".
    EXPECT_EQ(loc.Format("MONTH_YEAR", {"@MONTH_12", "2026"}), "Декабрь 2026");
    loc.Load(m_resources, "ja");
    // Same arguments as in Russian, but the Japanese text puts the year first.
    EXPECT_EQ(loc.Format("MONTH_YEAR", {"@MONTH_12", "2026"}), "2026年12月");
    // a missing argument leaves its slot empty; a missing term shows the literal
    EXPECT_EQ(loc.Format("LEVEL_N", {}), "レベル ");
    EXPECT_EQ(loc.Shown("NO_SUCH_TERM", {"1"}, "literal"), "literal");
    // The term exists, so the literal "Level 7" is ignored.
    EXPECT_EQ(loc.Shown("LEVEL_N", {"7"}, "Level 7"), "レベル 7");
}

}  // namespace
