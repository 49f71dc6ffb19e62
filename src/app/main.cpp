// tessly: the game's entry point.
#include "engine/core/Log.h"

int main() {
    engine::Log::Info("Tessly");
    return 0;
}
