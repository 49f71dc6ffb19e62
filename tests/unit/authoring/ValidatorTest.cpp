// The validator on broken level files and on the shipped set.
#include <gtest/gtest.h>

#include "levels/LevelValidator.h"

using namespace Brivane::Tessly::MapEditor;

namespace {
// Looks for the word inside any of the problems, so a case still passes when its text raises
// further ones.
bool Mentions(const std::vector<std::string>& problems, const std::string& word) {
    for (const auto& p : problems) {
        if (p.find(word) != std::string::npos) return true;
    }
    return false;
}
// Left open inside the cell list: the caller adds the cells and then "]}" to close the list and
// the layer.
constexpr const char* LAYER = R"({"LayerPosition":{"x":0,"y":0,"z":0},"CellPositions":[)";
std::string LevelText(const std::string& layers) {
    return R"({"BoardLayers":[)" + layers + "]}";
}
}  // namespace

TEST(LevelValidator, BrokenFilesGetOneLinePerProblem) {
    // Brings its own closing "]}", so it completes LAYER without more text.
    const std::string three = R"({"x":0,"y":0,"z":0},{"x":100,"y":0,"z":0},{"x":200,"y":0,"z":0}]})";
    struct Case {
        std::string Text;
        std::string Word;
    };
    // The last two cases have three tiles each, so the count is valid and the repeated spot or the
    // tile at x 400 is what is wrong.
    const std::vector<Case> cases = {
        {"{\"BoardLayers\": [", "not JSON"},
        {R"({"Layers":[]})", "BoardLayers"},
        {LevelText(std::string(LAYER) + R"({"x":0,"y":0}]})"), "numbers x, y, z"},
        {LevelText(std::string(LAYER) + R"({"x":0,"y":0,"z":0}]})"), "multiple of 3"},
        {LevelText(std::string(LAYER) + three + "," + LAYER + "]}"), "empty"},
        {LevelText(std::string(LAYER) + R"({"x":0,"y":0,"z":0},{"x":0,"y":0,"z":0},{"x":100,"y":0,"z":0}]})"),
         "two tiles at (0, 0)"},
        {LevelText(std::string(LAYER) + R"({"x":0,"y":0,"z":0},{"x":100,"y":0,"z":0},{"x":400,"y":0,"z":0}]})"),
         "outside the board area"},
    };
    for (const Case& c : cases) {
        auto problems = LevelValidator::ValidateLevelText(c.Text, "t");
        EXPECT_TRUE(Mentions(problems, c.Word)) << c.Text << " → " << testing::PrintToString(problems);
    }
    // The same three tiles alone pass, so the refusals above do not come from the shared text.
    EXPECT_TRUE(LevelValidator::ValidateLevelText(LevelText(std::string(LAYER) + three), "t").empty());
}

TEST(LevelValidator, FilesNoRealLevelNeedsAreRefusedWithOneLineAndNoBoardBuilt) {
    // Every tile on one spot: building the board would link each pair.
    std::string tiles;
    // 1002 is 3 times 334, so the multiple-of-3 rule is met. The shared spot would bring more
    // problems if checking went on past the limit, which the expected single line rules out.
    for (int i = 0; i < 1002; ++i) tiles += std::string(i ? "," : "") + R"({"x":0,"y":0,"z":0})";
    const std::string tooMany = LevelText(std::string(LAYER) + tiles + "]}");
    // 307200 spaces put the text over the byte limit. It also has 1002 tiles, so a single line
    // about bytes means the size is checked first.
    const std::string tooLarge = LevelText(std::string(LAYER) + tiles + "]}" + std::string(300 * 1024, ' '));
    // The brackets are balanced, so the text is valid JSON and depth is what gets it refused.
    const std::string tooDeep =
        LevelText(std::string(LAYER) + std::string(100, '[') + std::string(100, ']') + "]}");
    struct Case {
        const std::string& Text;
        std::string Word;
    };
    const Case cases[] = {
        {tooMany, "1002 tiles, more than the 999 a board holds"},
        {tooLarge, "bytes, more than the 262144 allowed"},
        {tooDeep, "nested deeper than 16 levels"},
    };
    for (const Case& c : cases) {
        auto problems = LevelValidator::ValidateLevelText(c.Text, "t");
        // Cut to 300 characters, as a failure here could print a very long list.
        EXPECT_EQ(problems.size(), 1u) << testing::PrintToString(problems).substr(0, 300);
        EXPECT_TRUE(Mentions(problems, c.Word)) << testing::PrintToString(problems).substr(0, 300);
    }
}

TEST(LevelValidator, TheShippedSetPasses) {
    const auto problems = LevelValidator::ValidateAssets(TESSLY_ASSETS_DIR);
    EXPECT_TRUE(problems.empty()) << testing::PrintToString(problems);
}
