/*
 * Separate helpers for model ids, behaviour tree variables, list sorting and the chance that an
 * effect plays. They hold no state between calls and work only on their arguments. The effect
 * chance follows a curve over the number of characters, read from SharedData.
 */
#include <algorithm>
#include <stdexcept>

#include "battle/core/SharedData.h"
#include "battle/systems/BattleHelper.h"
#include "platform/behavior/BehaviorTree.h"
#include "platform/behavior/SharedVariables.h"
#include "platform/core/Clamp01.h"
#include "platform/core/Errors.h"

namespace Project::BattleModule {
namespace {

// This skin counts as no skin in a model id, just like an empty one.
constexpr const char* kPlainSkinId = "1001";

// Returns the tree's variable of that name, adding it if it is absent. A variable that exists with
// another kind is left alone and raises TypeMismatchError.
template <class Kind>
std::shared_ptr<bt::TypedVariable<Kind>> EnsureGetVariable(bt::BehaviorTree& tree, const std::string& name) {
    std::shared_ptr<bt::SharedVariable> existing = tree.GetVariable(name);
    if (!existing) return tree.AddVariable<Kind>(name);
    auto typed = std::dynamic_pointer_cast<bt::TypedVariable<Kind>>(existing);
    if (!typed)
        throw engine::TypeMismatchError("behaviour tree variable \"" + name + "\" is not a " + Kind::kName +
                                        " variable");
    return typed;
}

}  // namespace

// "hero" with skin "7" becomes "hero_7", while the plain skin gives just "hero". ParseModelId then
// returns an empty skin, so the plain id doesn't survive the round trip.
std::string BattleHelper::CombineModelId(const std::string& characterId, const std::string& skinId) {
    if (skinId.empty() || skinId == kPlainSkinId) return characterId;
    return characterId + "_" + skinId;
}

void BattleHelper::ParseModelId(const std::string& modelId, std::string& characterId, std::string& skinId) {
    // Splits at the first underscore only: "a_b_c" gives character "a" and skin "b_c".
    const std::size_t split = modelId.find('_');
    if (split == std::string::npos) {
        characterId = modelId;
        skinId.clear();
        return;
    }
    // modelId is read again after this write, so it must not be the same string as characterId.
    characterId = modelId.substr(0, split);
    skinId = modelId.substr(split + 1);
}

std::shared_ptr<bt::TypedVariable<bt::ObjectKind>> BattleHelper::EnsureGetVariableObject(bt::BehaviorTree& tree,
                                                                                         const std::string& name) {
    return EnsureGetVariable<bt::ObjectKind>(tree, name);
}

std::shared_ptr<bt::TypedVariable<bt::IntKind>> BattleHelper::EnsureGetVariableInt(bt::BehaviorTree& tree,
                                                                                   const std::string& name) {
    return EnsureGetVariable<bt::IntKind>(tree, name);
}

void BattleHelper::SortList(StringList& list, const StringIntDictionary& values, bool isIncrease) {
    // All entries are checked before anything moves, so a missing value throws with the list still
    // in its old order.
    for (const std::string& entry : list)
        if (!values.contains(entry)) throw std::out_of_range("SortList: \"" + entry + "\" has no value");
    // The comparison is strict both ways, as std::sort requires. Entries with equal values may end
    // up in any order.
    std::sort(list.begin(), list.end(), [&](const std::string& a, const std::string& b) {
        return isIncrease ? values.at(a) < values.at(b) : values.at(a) > values.at(b);
    });
}

float BattleHelper::GetEffectProbability(const SharedData& sharedData) {
    // Without the filter the battle counts as having no characters.
    const int count = sharedData.allCharactersFilter != nullptr ? sharedData.allCharactersFilter->GetEntitiesCount() : 0;
    return GetEffectProbability(sharedData, count);
}

// Reads the chance off a curve of straight segments, which expects the character nodes in
// ascending order. With nodes 10 and 20 and chances 1 and 0.5, a count of 15 gives t = 0.5 and a
// chance of 0.75.
float BattleHelper::GetEffectProbability(const SharedData& sharedData, int characterCount) {
    const std::vector<int>& nodes = sharedData.EffectReduceCharacterNodes;
    const std::vector<float>& chances = sharedData.EffectReduceProbabilityNodes;
    // Without a curve (or with arrays that do not pair up) every effect plays.
    if (nodes.empty() || nodes.size() != chances.size()) return 1.0f;
    const float count = static_cast<float>(characterCount);
    // Counts at or beyond either end take the end's chance, so the curve isn't extended past its
    // nodes.
    if (count <= static_cast<float>(nodes.front())) return chances.front();
    if (count >= static_cast<float>(nodes.back())) return chances.back();
    for (std::size_t i = 0; i + 1 < nodes.size(); ++i) {
        const float low = static_cast<float>(nodes[i]);
        const float high = static_cast<float>(nodes[i + 1]);
        // The lower node belongs to the segment and the upper doesn't, so a count exactly on an
        // inner node takes that node's own chance with t = 0.
        if (!(low <= count && count < high)) continue;
        float t = low == high ? 0.0f : (count - low) / (high - low);
        t = engine::Clamp01(t);
        return chances[i] + (chances[i + 1] - chances[i]) * t;
    }
    return chances.back();
}

}  // namespace Project::BattleModule
