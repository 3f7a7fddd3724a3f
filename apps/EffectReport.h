#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <vector>

namespace engine {
class ObjectTemplate;
}

namespace Project {

// Runs frames until done() holds; false when the runner gives up.
using FrameRunner = std::function<bool(const std::function<bool()>& done)>;

// Plays each effect template once through an effect manager, from a caster toward a target,
// and writes per effect (in name order) its kind and the game time at which its stop was
// reported. Endless effects are soft-stopped after `holdSeconds`. A template without an
// EffectModule, or an effect that never reports, is written to `err`; the result is then false.
bool ReportEffects(const std::vector<std::shared_ptr<engine::ObjectTemplate>>& templates, const FrameRunner& runFrames,
                   std::ostream& out, std::ostream& err, double holdSeconds = 1.0);

}  // namespace Project
