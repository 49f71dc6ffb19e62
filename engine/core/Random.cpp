// The shared random generator.
#include "engine/core/Random.h"

namespace engine {
namespace {
// Feeds all draws from one generator, seeded here from four entropy words on first use, or by Seed
// when a run must repeat.
std::mt19937_64 MakeUnseeded() {
    std::random_device rd;
    std::seed_seq seq{rd(), rd(), rd(), rd()};
    return std::mt19937_64(seq);
}
}  // namespace

std::mt19937_64& Random::Engine() {
    static std::mt19937_64 engine = MakeUnseeded();
    return engine;
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // The distribution includes both ends, hence max - 1: Range(0, 3) yields 0, 1 or 2.
    std::uniform_int_distribution<int> dist(min, max - 1);
    return dist(Engine());
}

float Random::Range(float min, float max) {
    if (max <= min) return min;
    std::uniform_real_distribution<float> dist(min, max);
    return dist(Engine());
}

float Random::Value() { return Range(0.0f, 1.0f); }

void Random::Seed(std::uint64_t seed) { Engine().seed(seed); }

// Assigns in place, so references obtained from Engine stay valid.
void Random::Reseed() { Engine() = MakeUnseeded(); }

}  // namespace engine
