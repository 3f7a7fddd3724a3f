#pragma once

#include <set>
#include <string>
#include <vector>

#include "battle/core/ContainerPool.h"
#include "battle/core/InterveneCaches.h"
#include "platform/core/OrderedMap.h"

namespace Project::BattleModule {

// The container types the battle's components hold; dictionaries keep insertion order.
using IntList = std::vector<int>;
using StringList = std::vector<std::string>;
using StringIntDictionary = engine::OrderedMap<std::string, int>;
using StringFloatDictionary = engine::OrderedMap<std::string, float>;
using IntFloatDictionary = engine::OrderedMap<int, float>;
using StringHashSet = std::set<std::string>;
using InterveneCachesList = std::vector<InterveneCaches>;

using IntListPool = ContainerPool<IntList>;
using StringListPool = ContainerPool<StringList>;
using StringIntDictionaryPool = ContainerPool<StringIntDictionary>;
using StringFloatDictionaryPool = ContainerPool<StringFloatDictionary>;
using IntFloatDictionaryPool = ContainerPool<IntFloatDictionary>;
using StringHashSetPool = ContainerPool<StringHashSet>;
using InterveneCachesListPool = ContainerPool<InterveneCachesList>;

extern template class ContainerPool<IntList>;
extern template class ContainerPool<StringList>;
extern template class ContainerPool<StringIntDictionary>;
extern template class ContainerPool<StringFloatDictionary>;
extern template class ContainerPool<IntFloatDictionary>;
extern template class ContainerPool<StringHashSet>;
extern template class ContainerPool<InterveneCachesList>;

}  // namespace Project::BattleModule

namespace Project::BattleModule {

// Destroys the pooled containers of all seven pools (test isolation).
void ResetAllContainerPoolsForTests();

}  // namespace Project::BattleModule
