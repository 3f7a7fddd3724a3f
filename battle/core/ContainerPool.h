#pragma once

#include <cstddef>

namespace Project::BattleModule {

// A process-wide stack of emptied containers of one type. Allocate hands out the container
// returned last (or a new empty one); Recycle empties a container and pushes it. The taker
// owns a container until it gives it back. Main thread only.
template <class Container>
class ContainerPool {
public:
    static Container* Allocate();
    // Null is ignored. A container that is already in the pool is refused with an error log.
    static void Recycle(Container* container);

    // Number of containers waiting in the pool.
    static std::size_t PooledCount();
    // Destroys every pooled container (test isolation).
    static void ResetForTests();
};

// Gives a component's container back to its pool and sets the field to none.
template <class Container>
void RecycleField(Container*& field) {
    ContainerPool<Container>::Recycle(field);
    field = nullptr;
}

}  // namespace Project::BattleModule
