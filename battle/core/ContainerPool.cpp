#include "battle/core/ContainerPool.h"

#include <memory>
#include <typeinfo>
#include <unordered_set>
#include <vector>

#include "battle/core/ContainerPools.h"
#include "platform/core/Debug.h"

namespace Project::BattleModule {
namespace {

template <class Container>
struct PoolStack {
    std::vector<std::unique_ptr<Container>> containers;
    // Containers currently in the stack, to refuse a second return of the same one.
    std::unordered_set<const Container*> members;
};

template <class Container>
PoolStack<Container>& StackOf() {
    static PoolStack<Container> stack;
    return stack;
}

}  // namespace

template <class Container>
Container* ContainerPool<Container>::Allocate() {
    auto& stack = StackOf<Container>();
    if (stack.containers.empty()) return new Container();
    Container* container = stack.containers.back().release();
    stack.containers.pop_back();
    stack.members.erase(container);
    return container;
}

template <class Container>
void ContainerPool<Container>::Recycle(Container* container) {
    if (container == nullptr) return;
    auto& stack = StackOf<Container>();
    if (stack.members.count(container) != 0) {
        engine::Debug::LogError("ContainerPool: a container was recycled twice; the second return is ignored");
        return;
    }
    container->clear();
    stack.containers.emplace_back(container);
    stack.members.insert(container);
}

template <class Container>
std::size_t ContainerPool<Container>::PooledCount() {
    return StackOf<Container>().containers.size();
}

template <class Container>
void ContainerPool<Container>::ResetForTests() {
    auto& stack = StackOf<Container>();
    stack.members.clear();
    stack.containers.clear();
}

template class ContainerPool<IntList>;
template class ContainerPool<StringList>;
template class ContainerPool<StringIntDictionary>;
template class ContainerPool<StringFloatDictionary>;
template class ContainerPool<IntFloatDictionary>;
template class ContainerPool<StringHashSet>;
template class ContainerPool<InterveneCachesList>;

}  // namespace Project::BattleModule

namespace Project::BattleModule {

void ResetAllContainerPoolsForTests() {
    IntListPool::ResetForTests();
    StringListPool::ResetForTests();
    StringIntDictionaryPool::ResetForTests();
    StringFloatDictionaryPool::ResetForTests();
    IntFloatDictionaryPool::ResetForTests();
    StringHashSetPool::ResetForTests();
    InterveneCachesListPool::ResetForTests();
}

}  // namespace Project::BattleModule
