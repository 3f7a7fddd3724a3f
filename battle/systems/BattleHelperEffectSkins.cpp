// BattleHelper's effect-skin lookup, which reads the fighter views and the effect templates.

#include <string>

#include "battle/core/BattleComponents.h"
#include "battle/core/SharedData.h"
#include "battle/systems/BattleHelper.h"
#include "battle/view/effects/EffectModule.h"
#include "battle/view/fighters/FighterView.h"
#include "battle/view/model/SkinReference.h"
#include "platform/core/GameObject.h"

namespace Project::BattleModule {

// Goes from the entity to a model id, from that to a skin id, and from that to the replacement
// object's EffectModule. The result is true exactly when reference is not null. Both fighter pools
// must exist, since they are used unchecked.
bool BattleHelper::TryGetEffectSkinReference(const SharedData& sharedData, int entity, SkinReference* skinReference,
                                             EffectModule* effectTemplate, EffectModule*& reference) {
    reference = nullptr;
    if (skinReference == nullptr || !sharedData.FighterTransformPool->Has(entity)) return false;
    std::string modelId;
    // A source component takes precedence over the view's model id. With neither, the lookup goes
    // on with an empty model id.
    if (sharedData.FighterSourcePool->Has(entity)) {
        modelId = sharedData.FighterSourcePool->Get(entity).rootSourceModelId;
    } else if (const FighterView* view = sharedData.FighterTransformPool->Get(entity).view.get()) {
        modelId = view->GetCharacterModelId();
    }
    std::string characterId;
    std::string skinId;
    ParseModelId(modelId, characterId, skinId);
    const engine::GameObject* source = effectTemplate != nullptr ? effectTemplate->gameObject() : nullptr;
    engine::GameObject* replacement = nullptr;
    // A successful lookup may still hand back null, so both are tested.
    if (!skinReference->TryGet(skinId, source, replacement) || replacement == nullptr) return false;
    reference = replacement->GetComponent<EffectModule>();
    return reference != nullptr;
}

}  // namespace Project::BattleModule
