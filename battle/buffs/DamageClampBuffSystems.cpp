/*
 * Instantiates the list appliers and removers for clamps and clamp-invalid debuffs.
 */
#include "battle/buffs/DamageClampBuffSystems.h"

#include "battle/buffs/ListBuffSystemImpl.h"

namespace Project::BattleModule {

void DamageClampTraits::Fill(Data& data, const Request& request) {
    // Assigns just the DamageClampBounds part of the data, leaving its other fields alone.
    static_cast<DamageClampBounds&>(data) = request;
}

template class AddListBuffSystem<DamageClampTraits>;
template class RemoveListBuffSystem<DamageClampTraits>;
template class AddListBuffSystem<DamageClampInvalidTraits>;
template class RemoveListBuffSystem<DamageClampInvalidTraits>;

}  // namespace Project::BattleModule
