#pragma once

#include <initializer_list>

namespace Project::BattleModule {

// Float min, max and clamp as the battle rules evaluate them. They differ from std's where it
// shows: a NaN argument and reversed bounds give a defined value, and the first argument wins
// ties.
class BattleMath {
public:
    // a when a > b, else b.
    [[nodiscard]] static constexpr float Max(float a, float b) noexcept { return a > b ? a : b; }
    // a when a < b, else b.
    [[nodiscard]] static constexpr float Min(float a, float b) noexcept { return a < b ? a : b; }
    // The first value, replaced by each later one that is larger.
    [[nodiscard]] static constexpr float Max(std::initializer_list<float> values) noexcept {
        const float* it = values.begin();
        float result = *it;
        for (++it; it != values.end(); ++it) {
            if (*it > result) result = *it;
        }
        return result;
    }
    // The first value, replaced by each later one that is smaller.
    [[nodiscard]] static constexpr float Min(std::initializer_list<float> values) noexcept {
        const float* it = values.begin();
        float result = *it;
        for (++it; it != values.end(); ++it) {
            if (*it < result) result = *it;
        }
        return result;
    }
    // min when value < min, else max when value > max, else value; with min > max the result is
    // min or max, never outside both.
    [[nodiscard]] static constexpr float Clamp(float value, float min, float max) noexcept {
        if (value < min) return min;
        if (value > max) return max;
        return value;
    }
};

}  // namespace Project::BattleModule
