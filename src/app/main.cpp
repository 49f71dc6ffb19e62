// tessly: the game's entry point. Opens the window, or runs the scripted driver
// headless on the virtual clock.
#include <iostream>

#include "app/CommandLine.h"
#include "app/Game.h"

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
    Game game(*cmd);
    if (!game.Init(&error)) {
        std::cerr << "tessly: " << error << "\n";
        return 1;
    }
    return game.Run();
}
