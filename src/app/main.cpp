// tessly: the game's entry point. Opens the window, or runs the scripted driver
// headless on the virtual clock.
#include <fstream>
#include <iostream>

#include "app/CommandLine.h"
#include "app/PlaceholderScene.h"
#include "app/ScriptDriver.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"

using namespace Brivane::Tessly;

int main(int argc, char** argv) {
    std::string error;
    auto cmd = CommandLine::Parse(argc, argv, &error);
    if (!cmd) {
        std::cerr << "tessly: " << error << "\n" << CommandLine::Usage();
        return 2;
    }
    if (cmd->help) {
        std::cout << CommandLine::Usage();
        return 0;
    }
    if (cmd->version) {
        std::cout << "tessly 0.1\n";
        return 0;
    }

    std::error_code ec;
    std::filesystem::create_directories(cmd->dataDir, ec);
    if (ec) {
        std::cerr << "tessly: cannot create the data folder " << cmd->dataDir << ": " << ec.message() << "\n";
        return 1;
    }

    engine::EngineOptions options;
    options.headless = cmd->headless;
    options.screenWidth = cmd->screenWidth;
    options.screenHeight = cmd->screenHeight;
    options.windowWidth = cmd->windowWidth;
    options.windowHeight = cmd->windowHeight;
    options.assetRoots = cmd->assets;
    options.assetRoots.emplace_back(TESSLY_ASSETS_DIR);
    options.assetRoots.emplace_back(TESSLY_GEN_ASSETS_DIR);
    options.dataDir = cmd->dataDir;
    options.seed = cmd->seed;
    options.now = cmd->now;

    engine::Engine engine(options);
    if (!engine.Init(&error)) {
        std::cerr << "tessly: " << error << "\n";
        return 1;
    }
    engine.Scenes().Register(0, "SplashScreen", [](engine::Node& root) { BuildPlaceholderScene(root); });
    engine.Scenes().LoadScene(0);

    if (!cmd->headless && cmd->script.empty()) return engine.RunWindowed();

    engine.Step(0);  // the first scene is applied between frames
    ScriptDriver driver(engine);
    if (cmd->script == "-") return driver.Run(std::cin, std::cout);
    std::ifstream in(cmd->script);
    if (!in) {
        std::cerr << "tessly: cannot open script " << cmd->script << "\n";
        return 1;
    }
    return driver.Run(in, std::cout);
}
