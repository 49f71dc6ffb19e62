// The gallery script (scripts/gallery.txt) draws every screen it names, and none is blank or
// shows a text key in place of its words.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DriverRun.h"

TEST(Gallery, EveryScreenIsDrawnWithItsWords) {
    const std::filesystem::path source = std::filesystem::path(TESSLY_TEST_DATA).parent_path().parent_path();
    std::ifstream in(source / "scripts" / "gallery.txt");
    ASSERT_TRUE(in) << "scripts/gallery.txt";
    std::stringstream script;
    script << in.rdbuf();
    scenario::TempDir dir("gallery");
    // The pictures are written beside the run, as the README's command does.
    auto r = scenario::RunScript(script.str(), "--seed 7", dir.path, "cd '" + dir.path.string() + "' &&");
    ASSERT_EQ(r.exitCode, 0) << r.raw;
    // One answer a command. The script copes with dialogs that may or may not come (an
    // advertisement to close, a booster tutorial), but its taps and level starts must work:
    // the pictures are posed by them.
    std::vector<std::string> commands;
    std::istringstream lines(script.str());
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line[0] != '#') commands.push_back(line);
    ASSERT_EQ(commands.size(), r.answers.size()) << r.raw;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const std::string& c = commands[i];
        const bool poses =
            c.rfind("tap ", 0) == 0 || c.rfind("start-level", 0) == 0 || c.rfind("screenshot", 0) == 0;
        if (poses) {
            EXPECT_FALSE(r.answers[i].contains("error")) << c << ": " << r.answers[i];
        }
    }
    int pictures = 0;
    for (const auto& a : r.answers) {
        if (!a.contains("raw_text_keys")) continue;
        ++pictures;
        const std::string file = a["file"].get<std::string>();
        EXPECT_TRUE(a["raw_text_keys"].empty()) << file << ": " << a["raw_text_keys"];
        // A frame of the clear colour alone packs into about 12 KB, a drawn screen into hundreds.
        std::error_code ec;
        EXPECT_GT(std::filesystem::file_size(dir.path / file, ec), 60000u) << file << " looks blank";
    }
    EXPECT_GE(pictures, 10) << r.raw;
}
