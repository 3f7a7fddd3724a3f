#pragma once

#include <nlohmann/json.hpp>

namespace engine {

// Documents nested deeper than this are refused before anything walks them recursively.
inline constexpr int kMaxJsonDepth = 512;

// Whether `j` holds arrays or objects nested more than `levels` deep (a scalar is depth 0).
// Walks at most `levels` calls deep.
bool JsonDeeperThan(const nlohmann::json& j, int levels);

}  // namespace engine
