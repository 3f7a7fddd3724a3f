#include "platform/ecs/PoolBase.h"

#include <algorithm>
#include <string>

#include "platform/ecs/EcsError.h"
#include "platform/ecs/Filter.h"
#include "platform/ecs/World.h"

namespace ecs {

PoolBase::PoolBase(World& world, int id, std::type_index type) : world_(&world), id_(id), type_(type) {}

void PoolBase::CheckAddable(int entity) const {
    if (!world_->IsAlive(entity)) {
        ThrowEcsError("cannot add " + std::string(type_.name()) + " to dead entity " + std::to_string(entity));
    }
    if (Has(entity)) {
        ThrowEcsError("entity " + std::to_string(entity) + " already has " + std::string(type_.name()));
    }
}

void PoolBase::Attach(int entity, void* record) {
    const auto id = static_cast<std::size_t>(entity);
    if (id >= records_.size()) records_.resize(std::max(id + 1, world_->entities_.capacity()), nullptr);
    // Excluding filters lose the entity before the component shows; including ones gain it after.
    for (Filter* filter : excludedBy_) {
        if (filter->Matches(entity)) filter->OnLeave(entity);
    }
    records_[id] = record;
    ++count_;
    ++world_->entities_[id].componentCount;
    for (Filter* filter : includedBy_) {
        if (filter->Matches(entity)) filter->OnEnter(entity);
    }
}

void* PoolBase::Detach(int entity) {
    const auto id = static_cast<std::size_t>(entity);
    for (Filter* filter : includedBy_) {
        if (filter->Matches(entity)) filter->OnLeave(entity);
    }
    void* record = records_[id];
    records_[id] = nullptr;
    --count_;
    --world_->entities_[id].componentCount;
    for (Filter* filter : excludedBy_) {
        if (filter->Matches(entity)) filter->OnEnter(entity);
    }
    return record;
}

void PoolBase::ReleaseEntityIfEmpty(int entity) {
    if (world_->entities_[static_cast<std::size_t>(entity)].componentCount == 0) world_->FreeId(entity);
}

void PoolBase::ThrowMissing(int entity) const {
    ThrowEcsError("entity " + std::to_string(entity) + " has no " + std::string(type_.name()));
}

}  // namespace ecs
