#pragma once

#include <utility>

namespace Project::BattleModule {

inline constexpr int kPositionCellCount = 40;

// The tag of one position cell; every entity with a FighterTransform carries the tag of its cell.
template <int Index>
struct PositionCell {
    static_assert(Index >= 0 && Index < kPositionCellCount);
    static constexpr int index = Index;
};

#define BG_POSITION_CELL_ALIAS(n) using PositionCell_##n = PositionCell<n>;
#define BG_POSITION_CELL_DECADE(d)                                                         \
    BG_POSITION_CELL_ALIAS(d##0) BG_POSITION_CELL_ALIAS(d##1) BG_POSITION_CELL_ALIAS(d##2) \
    BG_POSITION_CELL_ALIAS(d##3) BG_POSITION_CELL_ALIAS(d##4) BG_POSITION_CELL_ALIAS(d##5) \
    BG_POSITION_CELL_ALIAS(d##6) BG_POSITION_CELL_ALIAS(d##7) BG_POSITION_CELL_ALIAS(d##8) \
    BG_POSITION_CELL_ALIAS(d##9)
BG_POSITION_CELL_DECADE() BG_POSITION_CELL_DECADE(1) BG_POSITION_CELL_DECADE(2) BG_POSITION_CELL_DECADE(3)
#undef BG_POSITION_CELL_DECADE
#undef BG_POSITION_CELL_ALIAS

// Calls visitor.template operator()<PositionCell<index>>() for a cell index known only at run
// time; returns false, calling nothing, for an index outside 0..39.
template <class Visitor>
bool VisitPositionCell(int index, Visitor&& visitor) {
    return [&]<int... I>(std::integer_sequence<int, I...>) {
        return ((index == I ? (visitor.template operator()<PositionCell<I>>(), true) : false) || ...);
    }(std::make_integer_sequence<int, kPositionCellCount>{});
}

}  // namespace Project::BattleModule
