// A level text found by fuzzing the level reader: a number too large for a double once
// escaped the validator as an exception; it must be reported as a problem of the file.
#include <gtest/gtest.h>

#include "levels/LevelValidator.h"

using namespace Brivane::Tessly::MapEditor;

namespace {

TEST(ReaderFuzzFindings, ValidatorReportsANumberTooLargeForADouble) {
    for (const char* text : {"2e2222222222222222", R"({"BoardLayers": [{"LayerPosition": {"x": 1e400}}]})"}) {
        auto problems = LevelValidator::ValidateLevelText(text, "big.json");
        ASSERT_EQ(problems.size(), 1u) << text;
        EXPECT_NE(problems[0].find("big.json"), std::string::npos) << problems[0];
    }
}

}  // namespace
