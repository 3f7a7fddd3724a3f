#include "platform/behavior/BehaviorManager.h"

#include "platform/behavior/BehaviorTree.h"

namespace bt {

void BehaviorManager::Tick(BehaviorTree& tree) { tree.Tick(); }

}  // namespace bt
