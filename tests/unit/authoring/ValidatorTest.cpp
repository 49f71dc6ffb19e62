// The validator on broken level files and on the shipped set.
#include <gtest/gtest.h>

#include "levels/LevelValidator.h"

using namespace Brivane::Tessly::MapEditor;

namespace {
bool Mentions(const std::vector<std::string>& problems, const std::string& word) {
    for (const auto& p : problems) {
        if (p.find(word) != std::string::npos) return true;
    }
    return false;
}
constexpr const char* LAYER = R"({"LayerPosition":{"x":0,"y":0,"z":0},"CellPositions":[)";
std::string Level(const std::string& layers) {
    return R"({"BoardLayers":[)" + layers + "]}";
}
}  // namespace

TEST(LevelValidator, BrokenFilesGetOneLinePerProblem) {
    const std::string three = R"({"x":0,"y":0,"z":0},{"x":100,"y":0,"z":0},{"x":200,"y":0,"z":0}]})";
    struct Case {
        std::string Text;
        std::string Word;
    };
    const std::vector<Case> cases = {
        {"{\"BoardLayers\": [", "not JSON"},
        {R"({"Layers":[]})", "BoardLayers"},
        {Level(std::string(LAYER) + R"({"x":0,"y":0}]})"), "numbers x, y, z"},
        {Level(std::string(LAYER) + R"({"x":0,"y":0,"z":0}]})"), "multiple of 3"},
        {Level(std::string(LAYER) + three + "," + LAYER + "]}"), "empty"},
        {Level(std::string(LAYER) + R"({"x":0,"y":0,"z":0},{"x":0,"y":0,"z":0},{"x":100,"y":0,"z":0}]})"),
         "two tiles at (0, 0)"},
        {Level(std::string(LAYER) + R"({"x":0,"y":0,"z":0},{"x":100,"y":0,"z":0},{"x":400,"y":0,"z":0}]})"),
         "outside the board area"},
    };
    for (const Case& c : cases) {
        auto problems = LevelValidator::ValidateLevelText(c.Text, "t");
        EXPECT_TRUE(Mentions(problems, c.Word)) << c.Text << " → " << testing::PrintToString(problems);
    }
    EXPECT_TRUE(LevelValidator::ValidateLevelText(Level(std::string(LAYER) + three), "t").empty());
}

TEST(LevelValidator, TheShippedSetPasses) {
    const auto problems = LevelValidator::ValidateAssets(TESSLY_ASSETS_DIR);
    EXPECT_TRUE(problems.empty()) << testing::PrintToString(problems);
}
