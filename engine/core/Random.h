// The one shared random generator of the game. Unseeded (from the device's entropy)
// unless a seed is given, so scripted runs can replay exactly.
// Integer ranges include the minimum and exclude the maximum.
#pragma once
#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    // Integer in [min, max); returns min when max <= min.
    static int Range(int min, int max);
    // Float in [min, max].
    static float Range(float min, float max);
    // Float in [0, 1].
    static float Value();
    static void Seed(std::uint64_t seed);
    // Seeds from the device's entropy again.
    static void Reseed();
    static std::mt19937_64& Engine();
};

}  // namespace engine
