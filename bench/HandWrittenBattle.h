#pragma once

// The floor the battle tick is measured against: the same kind of work written by hand over
// plain arrays. Two armies face each other; each tick every living fighter finds its nearest
// enemy through a uniform grid, walks towards it or, in reach, strikes it on a cooldown, and
// fighters that overlap are pushed apart. No trees, no requests, no views: what is left is the
// arithmetic and the memory walks any battle of this size must do.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace bench {

class HandWrittenBattle {
public:
    static constexpr float kTick = 0.1f;

    explicit HandWrittenBattle(int fighters) {
        const int perSide = fighters / 2;
        const int columns = std::max(1, static_cast<int>(std::sqrt(static_cast<float>(perSide))));
        for (int side = 0; side < 2; ++side) {
            for (int i = 0; i < perSide; ++i) {
                const float row = static_cast<float>(i / columns), column = static_cast<float>(i % columns);
                x_.push_back((side == 0 ? -10.0f - row : 10.0f + row) * kSpacing);
                y_.push_back((column - static_cast<float>(columns) / 2) * kSpacing);
                side_.push_back(static_cast<std::uint8_t>(side));
                // Every fourth fighter shoots from afar; the others close in.
                const bool ranged = i % 4 == 0;
                reach_.push_back(ranged ? 12.0f : 1.2f);
                hp_.push_back(ranged ? 220.0f : 300.0f);
                cooldown_.push_back(static_cast<float>(i % 10) * 0.1f);
            }
        }
        const auto n = x_.size();
        cellOf_.resize(n);
        order_.resize(n);
    }

    // One tick of the battle; the number of fighters still alive.
    int Tick() {
        BuildGrid();
        const auto n = static_cast<int>(x_.size());
        for (int i = 0; i < n; ++i) {
            if (hp_[i] <= 0.0f) continue;
            cooldown_[i] -= kTick;
            const int target = NearestEnemy(i);
            if (target < 0) continue;
            const float dx = x_[target] - x_[i], dy = y_[target] - y_[i];
            const float distance = std::sqrt(dx * dx + dy * dy);
            if (distance > reach_[i]) {
                const float step = std::min(kSpeed * kTick, distance - reach_[i]) / distance;
                x_[i] += dx * step;
                y_[i] += dy * step;
            } else if (cooldown_[i] <= 0.0f) {
                hp_[target] -= kDamage;
                cooldown_[i] = kInterval;
            }
        }
        PushApart();
        int alive = 0;
        for (float hp : hp_) alive += hp > 0.0f ? 1 : 0;
        return alive;
    }

private:
    static constexpr float kSpacing = 1.5f, kCell = 4.0f, kRadius = 0.5f;
    static constexpr float kSpeed = 3.0f, kDamage = 20.0f, kInterval = 1.0f;
    static constexpr int kGrid = 128;

    static int CellIndex(float v) { return std::clamp(static_cast<int>(std::floor(v / kCell)) + kGrid / 2, 0, kGrid - 1); }

    // Counting sort of the living fighters by cell: start_[c] .. start_[c + 1] in order_.
    void BuildGrid() {
        std::fill(start_.begin(), start_.end(), 0);
        const auto n = static_cast<int>(x_.size());
        for (int i = 0; i < n; ++i) {
            cellOf_[i] = hp_[i] > 0.0f ? CellIndex(y_[i]) * kGrid + CellIndex(x_[i]) : -1;
            if (cellOf_[i] >= 0) ++start_[static_cast<std::size_t>(cellOf_[i]) + 1];
        }
        for (std::size_t c = 1; c < start_.size(); ++c) start_[c] += start_[c - 1];
        std::vector<int>& fill = fill_;
        fill.assign(start_.begin(), start_.end() - 1);
        for (int i = 0; i < n; ++i) {
            if (cellOf_[i] >= 0) order_[static_cast<std::size_t>(fill[static_cast<std::size_t>(cellOf_[i])]++)] = i;
        }
    }

    // The nearest living enemy, searching rings of cells outwards until a ring finds one and
    // the next ring cannot hold a nearer one.
    int NearestEnemy(int i) const {
        const int cx = CellIndex(x_[i]), cy = CellIndex(y_[i]);
        int best = -1;
        float bestDistance = std::numeric_limits<float>::max();
        for (int ring = 0; ring < kGrid; ++ring) {
            for (int gy = cy - ring; gy <= cy + ring; ++gy) {
                if (gy < 0 || gy >= kGrid) continue;
                const bool edge = gy == cy - ring || gy == cy + ring;
                for (int gx = cx - ring; gx <= cx + ring; gx += edge ? 1 : 2 * ring) {
                    if (gx >= 0 && gx < kGrid) Scan(i, gy * kGrid + gx, best, bestDistance);
                    if (ring == 0) break;
                }
            }
            const float reached = static_cast<float>(ring) * kCell;
            if (best >= 0 && bestDistance <= reached * reached) break;
        }
        return best;
    }

    void Scan(int i, int cell, int& best, float& bestDistance) const {
        for (int k = start_[static_cast<std::size_t>(cell)]; k < start_[static_cast<std::size_t>(cell) + 1]; ++k) {
            const int j = order_[static_cast<std::size_t>(k)];
            if (side_[j] == side_[i]) continue;
            const float dx = x_[j] - x_[i], dy = y_[j] - y_[i], d = dx * dx + dy * dy;
            if (d < bestDistance) {
                bestDistance = d;
                best = j;
            }
        }
    }

    // Overlapping neighbours in the 3 x 3 cells around each fighter move half the overlap apart.
    void PushApart() {
        const auto n = static_cast<int>(x_.size());
        for (int i = 0; i < n; ++i) {
            if (cellOf_[i] < 0) continue;
            const int cx = cellOf_[i] % kGrid, cy = cellOf_[i] / kGrid;
            for (int gy = std::max(0, cy - 1); gy <= std::min(kGrid - 1, cy + 1); ++gy) {
                for (int gx = std::max(0, cx - 1); gx <= std::min(kGrid - 1, cx + 1); ++gx) {
                    const auto cell = static_cast<std::size_t>(gy * kGrid + gx);
                    for (int k = start_[cell]; k < start_[cell + 1]; ++k) {
                        const int j = order_[static_cast<std::size_t>(k)];
                        if (j <= i) continue;
                        const float dx = x_[j] - x_[i], dy = y_[j] - y_[i], d = dx * dx + dy * dy;
                        if (d >= 4 * kRadius * kRadius || d <= 0.0f) continue;
                        const float length = std::sqrt(d), push = (2 * kRadius - length) / (2 * length);
                        x_[i] -= dx * push;
                        y_[i] -= dy * push;
                        x_[j] += dx * push;
                        y_[j] += dy * push;
                    }
                }
            }
        }
    }

    std::vector<float> x_, y_, hp_, cooldown_, reach_;
    std::vector<std::uint8_t> side_;
    std::vector<int> cellOf_, order_, fill_;
    std::vector<int> start_ = std::vector<int>(kGrid * kGrid + 1);
};

}  // namespace bench
