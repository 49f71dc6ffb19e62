// Reading and writing plain records: defaults, errors that name the member, kept order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/JsonRecord.h"

namespace {

// Turns JSON text into plain structs and back, and pins what happens when the text is incomplete,
// wrongly typed, too large or too deep. The three structs nest: Profile holds one Decorate and a
// list of Score, so each test reaches members inside objects and arrays. ReadRecord yields either
// a value or an error prefixed with the label passed in, so a test checks Ok() before it reads
// Value(). CheckJsonLimits works on raw text, and ReadRecord applies the same limits.
struct Score {
    int ID = 0;
    int Score = 0;
    // The member Score hides the type name inside the struct, so the type has to be written as
    // `struct Score` here. C++ allows that shared name only while the struct declares no
    // constructor.
    ENGINE_RECORD(struct Score, ID, Score)
};

struct Decorate {
    int CurrentLevel = 1;
    std::vector<int> ListItem;
    ENGINE_RECORD(Decorate, CurrentLevel, ListItem)
};

struct Profile {
    int Point = 1;
    std::string Name = "nobody";
    bool IsRated = false;
    double LTVCurrent = 0;
    Decorate DecorateData;
    std::vector<struct Score> ListHighScore;
    int Level = 1;
    // The list follows the declaration order; the round-trip test compares the written text with
    // that order character by character.
    ENGINE_RECORD(Profile, Point, Name, IsRated, LTVCurrent, DecorateData, ListHighScore, Level)
};

TEST(JsonRecord, MissingNullAndUnknownMembersTakeDefaults) {
    auto r = engine::ReadRecord<Profile>(R"({"Point": 7, "Name": null, "Unknown": [1, 2],
                                             "DecorateData": {"ListItem": [4]}})",
                                         "user_data");
    ASSERT_TRUE(r.Ok()) << r.Error();
    EXPECT_EQ(r.Value().Point, 7);
    EXPECT_EQ(r.Value().Name, "nobody");
    EXPECT_EQ(r.Value().Level, 1);
    EXPECT_EQ(r.Value().DecorateData.CurrentLevel, 1);
    EXPECT_EQ(r.Value().DecorateData.ListItem, std::vector<int>{4});
}

TEST(JsonRecord, WriteKeepsDeclarationOrderAndRoundTrips) {
    Profile p;
    p.Point = 3;
    p.Name = "Zed";
    // One entry, ID 5 and Score 90, filled in declaration order.
    p.ListHighScore = {{5, 90}};
    std::string text = engine::WriteRecord(p);
    EXPECT_EQ(text,
              R"({"Point":3,"Name":"Zed","IsRated":false,"LTVCurrent":0.0,"DecorateData":{"CurrentLevel":1,)"
              R"("ListItem":[]},"ListHighScore":[{"ID":5,"Score":90}],"Level":1})");
    auto back = engine::ReadRecord<Profile>(text, "again");
    ASSERT_TRUE(back.Ok()) << back.Error();
    // Text is compared instead of structs, so a member lost or changed on the way back shows up as
    // a different string.
    EXPECT_EQ(engine::WriteRecord(back.Value()), text);
}

TEST(JsonRecord, InvalidUtf8IsReplacedNotThrown) {
    Profile p;
    p.Name = "bad\xff";
    // A lone 0xFF byte is never valid UTF-8; it comes out as EF BF BD, the encoding of the
    // replacement character U+FFFD.
    EXPECT_NE(engine::WriteRecord(p).find("bad\xEF\xBF\xBD"), std::string::npos);
}

TEST(JsonRecord, ErrorsSayWhatAndWhere) {
    struct Case {
        const char* text;
        const char* message;
    };
    // A path joins nested names with dots but gives no array index: the bad Score sits in the
    // second list entry, yet is reported as 'ListHighScore.Score'.
    const Case cases[] = {
        {"", "user_data: not JSON at byte 1"},
        {R"({"Point": 1,)", "user_data: not JSON at byte 13"},
        {"[1, 2]", "user_data: expected an object, but is array"},
        {R"({"Point": "seven"})",
         "user_data: member 'Point' has the wrong type: type must be number, but is string"},
        {R"({"IsRated": 1})",
         "user_data: member 'IsRated' has the wrong type: type must be boolean, but is number"},
        {R"({"DecorateData": {"CurrentLevel": []}})",
         "user_data: member 'DecorateData.CurrentLevel' has the wrong type: type must be number, but is "
         "array"},
        {R"({"DecorateData": 5})", "user_data: member 'DecorateData' has the wrong type: expected an object"},
        {R"({"ListHighScore": [{"ID": 1}, {"Score": "x"}]})",
         "user_data: member 'ListHighScore.Score' has the wrong type: type must be number, but is string"},
    };
    for (const Case& c : cases) {
        auto r = engine::ReadRecord<Profile>(c.text, "user_data");
        ASSERT_FALSE(r.Ok()) << c.text;
        // rfind from position 0 is a prefix test, so extra detail after the expected message is
        // accepted.
        EXPECT_EQ(r.Error().rfind(c.message, 0), 0u) << c.text << "\n  gave: " << r.Error();
    }
}

TEST(JsonRecord, TextOverTheSizeOrDepthLimitIsRefusedBeforeParsing) {
    engine::JsonLimits limits;
    limits.MaxBytes = 64;
    limits.MaxDepth = 3;
    struct Case {
        std::string text;
        const char* message;  // empty: within the limits
    };
    // The outer object counts as a level: `{"a": [[1]]}` is exactly 3 deep and passes, while one
    // more bracket makes 4, reported at zero-based offset 8.
    const Case cases[] = {
        {R"({"a": [[1]]})", ""},
        {R"({"a": [[[1]]]})", "user_data: nested deeper than 3 levels at byte 8"},
        {R"({"a": "[[[[[[", "b": "\"[[[["})", ""},  // brackets inside strings, escaped quotes
        {R"({"a": "\\", "b": [[[1]]]})",
         "nested deeper than 3"},  // a string ending in an escaped backslash ends
        {"]]]]{{{}}}", ""},        // unbalanced text is the parser's
        {std::string(65, ' '), "user_data: 65 bytes, more than the 64 allowed"},
    };
    for (const auto& c : cases) {
        const std::string problem = engine::CheckJsonLimits(c.text, "user_data", limits);
        // Empty needs its own exact comparison, because find("") succeeds in any string and would
        // let an unexpected problem pass.
        if (*c.message == 0) {
            EXPECT_EQ(problem, "") << c.text;
        } else {
            EXPECT_NE(problem.find(c.message), std::string::npos) << c.text << " gave: " << problem;
        }
    }
    // Records read through the same limits; the default depth is far above any shipped file
    // and far below what would overflow the stack.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    auto r = engine::ReadRecord<Profile>(R"({"ListHighScore": )" + deep + "}", "user_data");
    ASSERT_FALSE(r.Ok());
    EXPECT_NE(r.Error().find("nested deeper than 64 levels"), std::string::npos) << r.Error();
    EXPECT_TRUE(engine::ReadRecord<Profile>(R"({"Point": 1})", "user_data", limits).Ok());
}

}  // namespace
