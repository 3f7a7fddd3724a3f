#pragma once

namespace bt {

class BehaviorTree;

// Manual ticking: the only way trees run.
class BehaviorManager {
public:
    // One tick of `tree` (nothing when it is disabled or complete).
    static void Tick(BehaviorTree& tree);
};

}  // namespace bt
