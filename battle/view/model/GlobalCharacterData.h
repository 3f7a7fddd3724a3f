#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/TypeBuilder.h"

namespace Project::BattleModule {

// Global and per-directory scale factors of character models, set up by the meta layer.
class GlobalCharacterData : public engine::Behaviour {
public:
    struct Pair {
        std::string name;  // a model's localDirectoryName
        float value = 0.0f;

        static void Reflect(engine::TypeBuilder<Pair>& type);
    };

    float globalRadiusScale = 1.0f;
    std::vector<Pair> localRadiusScales;
    float globalPerformanceScale = 1.0f;
    std::vector<Pair> localPerformanceScales;

    // The first pair of that name (ordinal): true and its value; false and 1 when none.
    bool TryFindLocalRadiusScale(std::string_view name, float& value) const;
    bool TryFindLocalPerformanceScale(std::string_view name, float& value) const;
    [[nodiscard]] float GetLocalRadiusScale(std::string_view name) const;
    [[nodiscard]] float GetLocalPerformanceScale(std::string_view name) const;

    static void Reflect(engine::TypeBuilder<GlobalCharacterData>& type);
};

}  // namespace Project::BattleModule
