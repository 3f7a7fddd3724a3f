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

using PositionCell_0 = PositionCell<0>;
using PositionCell_1 = PositionCell<1>;
using PositionCell_2 = PositionCell<2>;
using PositionCell_3 = PositionCell<3>;
using PositionCell_4 = PositionCell<4>;
using PositionCell_5 = PositionCell<5>;
using PositionCell_6 = PositionCell<6>;
using PositionCell_7 = PositionCell<7>;
using PositionCell_8 = PositionCell<8>;
using PositionCell_9 = PositionCell<9>;
using PositionCell_10 = PositionCell<10>;
using PositionCell_11 = PositionCell<11>;
using PositionCell_12 = PositionCell<12>;
using PositionCell_13 = PositionCell<13>;
using PositionCell_14 = PositionCell<14>;
using PositionCell_15 = PositionCell<15>;
using PositionCell_16 = PositionCell<16>;
using PositionCell_17 = PositionCell<17>;
using PositionCell_18 = PositionCell<18>;
using PositionCell_19 = PositionCell<19>;
using PositionCell_20 = PositionCell<20>;
using PositionCell_21 = PositionCell<21>;
using PositionCell_22 = PositionCell<22>;
using PositionCell_23 = PositionCell<23>;
using PositionCell_24 = PositionCell<24>;
using PositionCell_25 = PositionCell<25>;
using PositionCell_26 = PositionCell<26>;
using PositionCell_27 = PositionCell<27>;
using PositionCell_28 = PositionCell<28>;
using PositionCell_29 = PositionCell<29>;
using PositionCell_30 = PositionCell<30>;
using PositionCell_31 = PositionCell<31>;
using PositionCell_32 = PositionCell<32>;
using PositionCell_33 = PositionCell<33>;
using PositionCell_34 = PositionCell<34>;
using PositionCell_35 = PositionCell<35>;
using PositionCell_36 = PositionCell<36>;
using PositionCell_37 = PositionCell<37>;
using PositionCell_38 = PositionCell<38>;
using PositionCell_39 = PositionCell<39>;

// Calls visitor.template operator()<PositionCell<index>>() for a cell index known only at run
// time; returns false, calling nothing, for an index outside 0..39.
template <class Visitor>
bool VisitPositionCell(int index, Visitor&& visitor) {
    return [&]<int... I>(std::integer_sequence<int, I...>) {
        return ((index == I ? (visitor.template operator()<PositionCell<I>>(), true) : false) || ...);
    }(std::make_integer_sequence<int, kPositionCellCount>{});
}

}  // namespace Project::BattleModule
