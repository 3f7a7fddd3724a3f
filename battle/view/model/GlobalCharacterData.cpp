/*
 * Answers scale lookups by name from two lists, one for radius and one for performance, through a
 * shared linear search. A name without an entry yields the neutral factor 1, so callers can
 * multiply the result in without checking for a match.
 */
#include "battle/view/model/GlobalCharacterData.h"

#include "platform/core/TypeRegistry.h"

namespace Project::BattleModule {

namespace {
// The comparison is exact, including case, and the first of several equal names wins. A miss still
// overwrites value with 1, so the caller's earlier content is lost.
bool FindPair(const std::vector<GlobalCharacterData::Pair>& pairs, std::string_view name, float& value) {
    for (const auto& pair : pairs) {
        if (pair.name == name) {
            value = pair.value;
            return true;
        }
    }
    value = 1.0f;
    return false;
}
}  // namespace

bool GlobalCharacterData::TryFindLocalRadiusScale(std::string_view name, float& value) const {
    return FindPair(localRadiusScales, name, value);
}
bool GlobalCharacterData::TryFindLocalPerformanceScale(std::string_view name, float& value) const {
    return FindPair(localPerformanceScales, name, value);
}
float GlobalCharacterData::GetLocalRadiusScale(std::string_view name) const {
    float value = 1.0f;
    // The found flag can be dropped because a miss leaves 1 in value.
    TryFindLocalRadiusScale(name, value);
    return value;
}
float GlobalCharacterData::GetLocalPerformanceScale(std::string_view name) const {
    float value = 1.0f;
    TryFindLocalPerformanceScale(name, value);
    return value;
}

void GlobalCharacterData::Pair::Reflect(engine::TypeBuilder<Pair>& type) {
    type.Name("Project.BattleModule.GlobalCharacterData+Pair");
    type.Field("name", &Pair::name);
    type.Field("value", &Pair::value);
}

void GlobalCharacterData::Reflect(engine::TypeBuilder<GlobalCharacterData>& type) {
    type.Name("Project.BattleModule.GlobalCharacterData");
    type.Field("globalRadiusScale", &GlobalCharacterData::globalRadiusScale);
    type.Field("localRadiusScales", &GlobalCharacterData::localRadiusScales);
    type.Field("globalPerformanceScale", &GlobalCharacterData::globalPerformanceScale);
    type.Field("localPerformanceScales", &GlobalCharacterData::localPerformanceScales);
}

}  // namespace Project::BattleModule
