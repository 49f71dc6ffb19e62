// The debug panel's field tables and closing order, without a screen: the tables follow
// the records' declaration order and kinds, text that does not read is refused, the
// debug record's defaults and round trip, the closing steps in order, and the rule
// that keeps debug mode off in a shipped build.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/BVGameConfig.h"
#include "config/RemoteConfigDataModel.h"
#include "debug/GMField.h"
#include "debug/GMToolClosing.h"

using namespace Brivane;
using namespace Brivane::Tessly;

namespace {

// Walks a field table and the JSON form of its record side by side. This proves the order only
// because the JSON object keeps insertion order; with sorted keys the names would not line up.
template <class Json>
void ExpectTableMatchesRecord(const std::vector<GMField>& fields, const Json& json) {
    // The loop indexes fields by the JSON position, so a size mismatch has to end the helper here.
    // The assertion leaves this function only; the calling test goes on.
    ASSERT_EQ(fields.size(), json.size());
    std::size_t i = 0;
    for (auto it = json.begin(); it != json.end(); ++it, ++i) {
        SCOPED_TRACE(it.key());
        EXPECT_EQ(fields[i].Name, it.key());
        switch (fields[i].Kind) {
            case GMFieldKind::Bool:
                EXPECT_TRUE(it->is_boolean());
                break;
            case GMFieldKind::Int:
                EXPECT_TRUE(it->is_number_integer());
                break;
            case GMFieldKind::Float:
                EXPECT_TRUE(it->is_number_float());
                break;
            case GMFieldKind::String:
                EXPECT_TRUE(it->is_string());
                break;
        }
        // Each editor shows the record's own value.
        EXPECT_EQ(fields[i].ToText(), it->is_string() ? it->template get<std::string>() : it->dump());
    }
}

const GMField& Named(const std::vector<GMField>& fields, const std::string& name) {
    for (const GMField& f : fields)
        if (f.Name == name) return f;
    // The function returns a reference, so the failure path needs an object that outlives the
    // call. ADD_FAILURE marks the test as failed but does not stop it.
    static const GMField none;
    ADD_FAILURE() << "no field " << name;
    return none;
}

}  // namespace

TEST(GMFieldTest, TablesFollowEachRecordsFieldsInDeclarationOrder) {
    BVDebugDataModel debug;
    ExpectTableMatchesRecord(DebugConfigFields(debug), engine::ToJson(debug));
    RemoteConfigDataModel remote;
    // Floats such as 30 are written by the JSON form as 30.0; compare texts by value there.
    const auto fields = RemoteConfigEditFields(remote);
    // Only names and order are compared here, not texts: the editor shows 30 where the JSON form
    // writes 30.0.
    const auto json = RemoteConfigToJson(remote);
    ASSERT_EQ(fields.size(), json.size());
    std::size_t i = 0;
    for (auto it = json.begin(); it != json.end(); ++it, ++i) EXPECT_EQ(fields[i].Name, it.key());
    EXPECT_EQ(Named(fields, "InterstitialTimeShow").Kind, GMFieldKind::Float);
    EXPECT_EQ(Named(fields, "URLPolicy").Kind, GMFieldKind::String);
}

TEST(GMFieldTest, TextThatDoesNotReadIsIgnoredAndTheFieldKeepsItsValue) {
    BVDebugDataModel debug;
    RemoteConfigDataModel remote;
    // The fields read and write the records they were made from, so debug and remote must outlive
    // both tables.
    const auto d = DebugConfigFields(debug);
    const auto r = RemoteConfigEditFields(remote);
    struct Case {
        const std::vector<GMField>* table;
        std::string name, text;
        bool taken;
        std::string after;
    };
    // The rows run in order on the same two records, and an accepted value stays for the rows
    // after it. The first row sets CurrentLevel to 12, and the five refused texts that follow must
    // leave it there. 99999999999 does not fit an int, and 1e400 does not fit a float. A bool is
    // read without regard to case: "TRUE" is taken and shown as "true".
    const Case cases[] = {
        {&d, "CurrentLevel", "12", true, "12"},
        {&d, "CurrentLevel", "abc", false, "12"},
        {&d, "CurrentLevel", "7.5", false, "12"},
        {&d, "CurrentLevel", "", false, "12"},
        {&d, "CurrentLevel", " 3", false, "12"},
        {&d, "CurrentLevel", "99999999999", false, "12"},
        {&d, "TileSet", "-1", true, "-1"},
        {&d, "UseNewData", "maybe", false, "true"},
        {&d, "UseNewData", "false", true, "false"},
        {&d, "CurrentCountry", "VN", true, "VN"},
        {&r, "CoinRefill", "2x", false, "400"},
        {&r, "CoinRefill", "250", true, "250"},
        {&r, "InterstitialTimeShow", "1e400", false, "30"},
        {&r, "InterstitialTimeShow", "nan", false, "30"},
        {&r, "InterstitialTimeShow", "2.5", true, "2.5"},
        {&r, "AppOpenEnable", "yes", false, "false"},
        {&r, "AppOpenEnable", "TRUE", true, "true"},
        {&r, "URLPolicy", "https://example.org/p", true, "https://example.org/p"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " <- \"" + c.text + "\"");
        const GMField& f = Named(*c.table, c.name);
        EXPECT_EQ(f.SetFromText(c.text), c.taken);
        EXPECT_EQ(f.ToText(), c.after);
    }
    // Read from the records themselves, to show that the edits did not stay in the tables.
    EXPECT_EQ(debug.CurrentLevel, 12);
    EXPECT_EQ(remote.CoinRefill, 250);
    EXPECT_FLOAT_EQ(remote.InterstitialTimeShow, 2.5f);
}

TEST(GMFieldTest, DebugRecordDefaultsAndRoundTrip) {
    const BVDebugDataModel fresh;
    EXPECT_EQ(fresh.CurrentLevel, 0);
    EXPECT_EQ(fresh.VersionData, 1);
    EXPECT_EQ(fresh.TileSet, 0);
    EXPECT_TRUE(fresh.UseNewData);
    EXPECT_TRUE(fresh.UnlimitedLife);
    EXPECT_TRUE(fresh.ForceDisplayRewardBooster);
    EXPECT_EQ(fresh.BoosterShuffleCount + fresh.BoosterUndoCount + fresh.BoosterPopCount +
                  fresh.BoosterExtraSlotCount + fresh.BoosterAutoSelecCount,
              0);
    EXPECT_FALSE(fresh.IsSkipAds);
    EXPECT_FALSE(fresh.IsAutoPlay);
    EXPECT_FALSE(fresh.DisableUI);
    EXPECT_EQ(fresh.CurrentCountry, "");

    BVDebugDataModel edited;
    // Moves the fields away from their defaults, so a field lost in writing or reading shows up as
    // a difference. The length of the name gives varied numbers: CurrentLevel becomes 12 and
    // TileSet 7. The quotes in the text check the escaping.
    for (const GMField& f : DebugConfigFields(edited)) {
        if (f.Kind == GMFieldKind::Bool) f.SetFromText(f.ToText() == "true" ? "false" : "true");
        if (f.Kind == GMFieldKind::Int) f.SetFromText(std::to_string(int(f.Name.size())));
        if (f.Kind == GMFieldKind::String) f.SetFromText("VN \"quoted\"");
    }
    const auto back = engine::ReadRecord<BVDebugDataModel>(engine::WriteRecord(edited), "debug_data");
    ASSERT_TRUE(back) << back.Error();
    EXPECT_EQ(back.Value(), edited);
    // Guards the check above: if the edits had changed nothing, the round trip would prove little.
    EXPECT_NE(back.Value(), fresh);
    // Members missing from a stored record keep their defaults.
    const auto partial = engine::ReadRecord<BVDebugDataModel>(R"({"TileSet": 3})", "debug_data");
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial.Value().TileSet, 3);
    EXPECT_EQ(partial.Value().VersionData, 1);
}

namespace {
// Writes each step down as text instead of carrying it out, so order and arguments can be compared
// as one list.
struct RecordingSteps : GMToolClosingSteps {
    std::vector<std::string> log;
    void SetLevel(int level) override { log.push_back("level " + std::to_string(level)); }
    void SetBoosterCount(BoosterType type, int count) override {
        // Indexed by the number behind BoosterType, so this list has to follow the order of that
        // enum; a new type without a name here would read past the end.
        static const char* names[] = {"Undo", "Shuffle", "Pop", "ExtraSlot", "AutoSelect"};
        log.push_back(std::string(names[int(type)]) + " " + std::to_string(count));
    }
    void ApplyTileSet(int tileSet) override { log.push_back("tiles " + std::to_string(tileSet)); }
    void PostDisplayBooster() override { log.push_back("OnDisplayBooster"); }
    void ReloadLevelDifficulty() override { log.push_back("difficulty"); }
    void PostChangeLevelDataVersion() override { log.push_back("OnChangeLevelDataVersion"); }
    void CloseAndSave() override { log.push_back("close"); }
};
}  // namespace

TEST(GMFieldTest, ClosingStepsRunInOrderAndSkipWhatIsNotSet) {
    using Log = std::vector<std::string>;
    // These four steps are expected in every case, even when nothing was set, and the closing and
    // saving comes last.
    const Log tail{"OnDisplayBooster", "difficulty", "OnChangeLevelDataVersion", "close"};
    auto with = [&](Log head) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };

    // Zero means different things here: level 0 and a count of 0 are skipped, while tile set 0 is
    // a real set and is applied. Only -1 leaves the tiles alone.
    BVDebugDataModel untouched;  // level 0, no boosters, tile set 0
    BVDebugDataModel noTiles;
    noTiles.TileSet = -1;
    // Each booster has its own number, so a count given to the wrong type would show. The steps
    // run as Pop, Shuffle, Undo, ExtraSlot, AutoSelect, which is not the order of the assignments
    // below.
    BVDebugDataModel full;
    full.CurrentLevel = 42;
    full.BoosterUndoCount = 1;
    full.BoosterShuffleCount = 2;
    full.BoosterPopCount = 3;
    full.BoosterExtraSlotCount = 4;
    full.BoosterAutoSelecCount = 5;
    full.TileSet = 2;
    // Copied from noTiles, so the tile set is -1. The negative level and Pop count are skipped
    // like zeros, and Undo 7 is the one optional step left.
    BVDebugDataModel negative = noTiles;
    negative.CurrentLevel = -5;
    negative.BoosterPopCount = -1;
    negative.BoosterUndoCount = 7;

    const std::pair<BVDebugDataModel, Log> cases[] = {
        {untouched, with({"tiles 0"})},
        {noTiles, with({})},
        {full, with({"level 42", "Pop 3", "Shuffle 2", "Undo 1", "ExtraSlot 4", "AutoSelect 5", "tiles 2"})},
        {negative, with({"Undo 7"})},
    };
    for (const auto& [debug, expected] : cases) {
        // A new recorder for each case, so the logs do not run together.
        RecordingSteps steps;
        RunGMToolClosingSteps(debug, steps);
        EXPECT_EQ(steps.log, expected);
    }
}

TEST(GMFieldTest, AShippedBuildKeepsDebugModeOff) {
    // The first argument is the wish for debug mode and the second tells whether this is a
    // developer build. Without a developer build the wish has no effect.
    EXPECT_FALSE(BVGameConfig::ResolveDebugMode(true, false));
    EXPECT_FALSE(BVGameConfig::ResolveDebugMode(false, false));
    EXPECT_TRUE(BVGameConfig::ResolveDebugMode(true, true));
    // The build's own answer follows the build option.
#ifdef TESSLY_DEVELOPER
    EXPECT_TRUE(BVGameConfig::IS_DEVELOPER_BUILD)
        << "a developer build must leave the switch to the settings file";
#else
    // Checked while compiling, so a build without the developer option that still claims to be one
    // does not compile.
    static_assert(!BVGameConfig::IS_DEVELOPER_BUILD);
#endif
}
