#pragma once

#include <cstdint>

namespace engine {

// The one random generator of the whole game (xorshift128+ seeded through splitmix64).
// The same seed gives the same sequence on every platform and standard library.
// Safe to call from any thread; the sequence is shared, so the order of calls decides it.
class Random {
public:
    static constexpr int32_t kDefaultSeed = 0x5EED;

    // Restarts the sequence from seed.
    static void InitState(int32_t seed);

    // Uniform in [min, max], both bounds included. Reversed bounds give a value between them.
    static float Range(float min, float max);
    // Uniform in [min, max); min when max <= min.
    static int Range(int min, int max);
    // Uniform in [0, 1], both included.
    static float value();
};

}  // namespace engine
