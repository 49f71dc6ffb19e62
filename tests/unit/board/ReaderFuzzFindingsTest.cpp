// Inputs found by fuzzing the readers of level files and of the level list: each once
// escaped the reader as an exception, and must now be refused with a message.
#include <gtest/gtest.h>

#include <string>

#include "board/LevelFileData.h"
#include "board/LevelList.h"

namespace Brivane::Tessly {
namespace {

TEST(ReaderFuzzFindings, NumbersTooLargeForADoubleAreRefused) {
    const char* cases[] = {
        "2e2222222222222222{\"L\\u00daiculty\":3}~,{ficu}",
        R"([{"ID": 1, "Difficulty": 1e400}])",
        R"({"ListLevel": [{"ID": -1e999}]})",
    };
    for (const char* text : cases) {
        auto rows = ParseLevelList(text, "Config/Level");
        ASSERT_FALSE(rows) << text;
        EXPECT_NE(rows.Error().find("Config/Level"), std::string::npos) << rows.Error();
        EXPECT_FALSE(ParseBoardData(text, "LevelDataDefault/1"));
        EXPECT_FALSE(ParseMapJson(text, "Level/1"));
    }
}

TEST(ReaderFuzzFindings, FractionalRowValuesOutsideAnIntAreRefused) {
    auto rows = ParseLevelList(R"([{"ID": 3, "Difficulty": 7.77778e+31}])", "Config/Level");
    ASSERT_FALSE(rows);
    EXPECT_NE(rows.Error().find("Difficulty"), std::string::npos) << rows.Error();
    auto map = ParseMapJson(R"({"l": [{"p": [0, 0, 0], "t": [[0, 0, 1e12], [0, 0, 0], [0, 0, 0]]}]})", "Level/1");
    ASSERT_FALSE(map);
    EXPECT_NE(map.Error().find("out of range"), std::string::npos) << map.Error();
}

}  // namespace
}  // namespace Brivane::Tessly
