// tessly-levels solve --deal, run as a designer runs it: a deal file in, the verdict or a
// message that says what is wrong with the file out.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#ifdef TESSLY_LEVELS_BIN

namespace {

struct ToolRun {
    int ExitCode = -1;
    std::string Output;  // standard output and standard error
};

ToolRun SolveDeal(const std::string& fileArgument) {
    ToolRun run;
    const std::string cmd = std::string(TESSLY_LEVELS_BIN) + " solve --deal '" + fileArgument + "' 2>&1";
    FILE* pipe = ::popen(cmd.c_str(), "r");
    if (!pipe) return run;
    char buffer[512];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) run.Output.append(buffer, n);
    const int status = ::pclose(pipe);
    run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace

TEST(SolveDealCommand, DecidesTheDealInTheFileOrSaysWhatIsWrongWithIt) {
    const auto dir = std::filesystem::temp_directory_path() / ("tessly-deal-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string layer = R"({"LayerPosition": {"x": 0, "y": 0, "z": 0},
        "CellPositions": [{"x": 0, "y": 0, "z": 0}, {"x": 300, "y": 0, "z": 0}, {"x": 600, "y": 0, "z": 0}]})";
    // One column of 21 tiles whose top seven are all different: the holder fills first.
    std::string column = "{\"BoardLayers\": [";
    std::string columnIDs;
    for (int i = 0; i < 21; ++i) {
        column += std::string(i ? ", " : "") +
                  "{\"LayerPosition\": {\"x\": 0, \"y\": 0, \"z\": " + std::to_string(i) +
                  "}, \"CellPositions\": [{\"x\": 0, \"y\": 0, \"z\": 0}]}";
        columnIDs += std::string(i ? ", " : "") + std::to_string(i % 7);
    }
    column += "], \"TileIDs\": [" + columnIDs + "]}";
    const struct {
        std::string Name;
        std::string Text;  // empty: the file is not written
        int ExitCode;
        std::string Says;
    } cases[] = {
        {"won.json", "{\"BoardLayers\": [" + layer + ", " + layer + "], \"TileIDs\": [5, 5, 5, 9, 9, 9]}", 0,
         "replayed on the board: win"},
        {"lost.json", column, 0, "result: loss"},
        {"short.json", "{\"BoardLayers\": [" + layer + "], \"TileIDs\": [5, 5]}", 1,
         "short.json: 2 TileIDs for 3 tiles"},
        {"broken.json", "{\"BoardLayers\": [", 1, "broken.json: not JSON"},
        {"missing.json", "", 1, "missing.json: no such deal file"},
    };
    for (const auto& c : cases) {
        const auto file = dir / c.Name;
        if (!c.Text.empty()) std::ofstream(file) << c.Text;
        const ToolRun run = SolveDeal(file.string());
        EXPECT_EQ(run.ExitCode, c.ExitCode) << c.Name << ":\n" << run.Output;
        EXPECT_NE(run.Output.find(c.Says), std::string::npos) << c.Name << ":\n" << run.Output;
    }
    std::filesystem::remove_all(dir);
}

#endif
