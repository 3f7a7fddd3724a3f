#pragma once

#include <cstddef>
#include <memory>
#include <typeinfo>
#include <vector>

#include "platform/ecs/ISystem.h"

namespace ecs {

class World;

// An ordered list of systems on one world with one shared object. Add every system, Init once,
// then Run (or run the systems handed out by GetRunSystems one at a time).
class Systems {
public:
    explicit Systems(World& world);
    template <class Shared>
    Systems(World& world, std::shared_ptr<Shared> shared)
        : world_(&world), shared_(std::move(shared)), sharedType_(&typeid(Shared)) {}
    Systems(const Systems&) = delete;
    Systems& operator=(const Systems&) = delete;
    ~Systems();

    // Appends a system; throws EcsError for a null one or once Init has run.
    Systems& Add(std::unique_ptr<ISystem> system);
    // Calls every system's Init in list order; throws EcsError when called twice.
    void Init();
    // Calls every system's Run in list order; throws EcsError before Init.
    void Run();

    [[nodiscard]] World& GetWorld() const noexcept { return *world_; }
    // The shared object; throws EcsError when there is none or it is not exactly a Shared.
    template <class Shared>
    [[nodiscard]] Shared& GetShared() const {
        CheckShared(typeid(Shared));
        return *static_cast<Shared*>(shared_.get());
    }
    // Copies the run systems, in list order, into out (reusing its storage); returns their count.
    std::size_t GetRunSystems(std::vector<ISystem*>& out) const;
    [[nodiscard]] bool IsInitialized() const noexcept { return initialized_; }

private:
    void CheckShared(const std::type_info& requested) const;

    World* world_;
    std::shared_ptr<void> shared_;
    const std::type_info* sharedType_ = nullptr;
    std::vector<std::unique_ptr<ISystem>> systems_;
    bool initialized_ = false;
};

}  // namespace ecs
