#include "platform/ecs/Systems.h"

#include <string>

#include "platform/ecs/EcsError.h"

namespace ecs {

Systems::Systems(World& world) : world_(&world) {}

Systems::~Systems() = default;

Systems& Systems::Add(std::unique_ptr<ISystem> system) {
    if (system == nullptr) ThrowEcsError("Systems::Add: null system");
    if (initialized_) ThrowEcsError("Systems::Add after Init: the system would never be initialised");
    systems_.push_back(std::move(system));
    return *this;
}

void Systems::Init() {
    if (initialized_) ThrowEcsError("Systems::Init called twice");
    initialized_ = true;
    for (const auto& system : systems_) system->Init(*this);
}

void Systems::Run() {
    if (!initialized_) ThrowEcsError("Systems::Run before Init");
    for (const auto& system : systems_) system->Run(*this);
}

std::size_t Systems::GetRunSystems(std::vector<ISystem*>& out) const {
    out.resize(systems_.size());
    for (std::size_t i = 0; i < systems_.size(); ++i) out[i] = systems_[i].get();
    return systems_.size();
}

void Systems::CheckShared(const std::type_info& requested) const {
    if (sharedType_ == nullptr || shared_ == nullptr) {
        ThrowEcsError(std::string("Systems::GetShared<") + requested.name() + ">: no shared object");
    }
    if (*sharedType_ != requested) {
        ThrowEcsError(std::string("Systems::GetShared<") + requested.name() + ">: the shared object is a " +
                      sharedType_->name());
    }
}

}  // namespace ecs
