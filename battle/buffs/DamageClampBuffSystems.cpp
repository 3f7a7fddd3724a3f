#include "battle/buffs/DamageClampBuffSystems.h"

#include "battle/buffs/ListBuffSystemImpl.h"

namespace Project::BattleModule {

void DamageClampTraits::Fill(Data& data, const Request& request) {
#define BG_COPY_CLAMP_FIELD(type, name, zero) data.name = request.name;
    BG_DAMAGE_CLAMP_FIELDS(BG_COPY_CLAMP_FIELD)
#undef BG_COPY_CLAMP_FIELD
}

template class AddListBuffSystem<DamageClampTraits>;
template class RemoveListBuffSystem<DamageClampTraits>;
template class AddListBuffSystem<DamageClampInvalidTraits>;
template class RemoveListBuffSystem<DamageClampInvalidTraits>;

}  // namespace Project::BattleModule
