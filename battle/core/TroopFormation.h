#pragma once

namespace Project {

// How a troop's members stand: one, three, five, seven or nine of them.
enum class TroopFormation : int { one = 0, three = 1, five = 2, seven = 3, nine = 4 };

}  // namespace Project
