#pragma once

// Conversions between the engine's vectors and degrees and Box2D's, for this folder only.

#include <box2d/b2_math.h>
#include <glm/vec2.hpp>

#include <cmath>

namespace physics2d::detail {

inline b2Vec2 ToB2(glm::vec2 v) { return {v.x, v.y}; }
inline glm::vec2 ToGlm(const b2Vec2& v) { return {v.x, v.y}; }

inline constexpr float kDegreesToRadians = 3.14159265358979323846f / 180.0f;
inline float ToRadians(float degrees) { return degrees * kDegreesToRadians; }
inline float ToDegrees(float radians) { return radians / kDegreesToRadians; }

inline bool IsFinite(glm::vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace physics2d::detail
