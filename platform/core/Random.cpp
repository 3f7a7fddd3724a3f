#include "platform/core/Random.h"

#include <cmath>
#include <mutex>

namespace engine {
namespace {

uint64_t SplitMix64(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

struct Generator {
    uint64_t s0 = 0;
    uint64_t s1 = 0;

    void Seed(int32_t seed) {
        uint64_t x = static_cast<uint64_t>(static_cast<uint32_t>(seed));
        s0 = SplitMix64(x);
        s1 = SplitMix64(x);
        if (s0 == 0 && s1 == 0) s1 = 1;  // the all-zero state never leaves zero
    }

    uint64_t Next() {
        uint64_t a = s0;
        const uint64_t b = s1;
        s0 = b;
        a ^= a << 23;
        s1 = a ^ b ^ (a >> 17) ^ (b >> 26);
        return s1 + b;
    }
};

struct RandomState {
    std::mutex mutex;
    Generator generator;
    RandomState() { generator.Seed(Random::kDefaultSeed); }
};

RandomState& State() {
    static RandomState state;
    return state;
}

uint64_t NextBits() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.generator.Next();
}

constexpr uint32_t kUnitSteps = (1u << 24) - 1;  // 24 bits: every step is exact in a float

// k / (2^24 - 1) for k in [0, 2^24 - 1]: 0 and 1 are both reachable.
double UnitDraw() { return static_cast<double>(NextBits() >> 40) / kUnitSteps; }

}  // namespace

void Random::InitState(int32_t seed) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.generator.Seed(seed);
}

float Random::value() { return static_cast<float>(UnitDraw()); }

float Random::Range(float min, float max) {
    const double u = UnitDraw();
    if (u >= 1.0) return max;
    if (u <= 0.0) return min;
    // In double the product of a 24-bit step and a float span is exact, so the result does
    // not depend on whether the compiler fuses the multiply and add.
    const double result = static_cast<double>(min) + (static_cast<double>(max) - min) * u;
    float r = static_cast<float>(result);
    // Rounding to float must not step outside the bounds.
    const float lo = min < max ? min : max;
    const float hi = min < max ? max : min;
    if (r < lo) r = lo;
    if (r > hi) r = hi;
    return r;
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    // Rejection keeps every value equally likely.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t bits = NextBits();
    while (bits >= limit) bits = NextBits();
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(bits % span));
}

}  // namespace engine
