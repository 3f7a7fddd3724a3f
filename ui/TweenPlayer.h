#pragma once

#include <optional>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"
#include "platform/tween/TweenAnimation.h"

namespace Project {

// Plays the editor tweens of its object (and, with controlChild, of its active children) as one
// unit. Each play operation may be handed another array, which then replaces the collected one.
class TweenPlayer : public engine::Behaviour {
public:
    using TweenList = std::vector<engine::Ref<tween::TweenAnimation>>;

    bool controlChild = true;
    bool playOnAwake = true;

    void PlayForward(std::optional<TweenList> tweens = std::nullopt);
    void PlayBackwards(std::optional<TweenList> tweens = std::nullopt);
    void Complete(std::optional<TweenList> tweens = std::nullopt);
    void Restart(std::optional<TweenList> tweens = std::nullopt);
    void Rewind(std::optional<TweenList> tweens = std::nullopt);
    // Marks each animation valid, kills its tween and makes a new one read at once.
    void ForceInit();
    // Stores `tweens` when given, refreshes length and answers the current array (none when
    // nothing was ever collected or given).
    const std::optional<TweenList>& CheckTweens(std::optional<TweenList> tweens = std::nullopt);

    [[nodiscard]] int length() const noexcept { return length_; }
    [[nodiscard]] const std::optional<TweenList>& tweens() const noexcept { return tweens_; }

    void Awake() override;
    void Start() override;

    static void Reflect(engine::TypeBuilder<TweenPlayer>& b);

private:
    template <class Step>
    void Drive(std::optional<TweenList> tweens, Step step);

    std::optional<TweenList> tweens_;
    int length_ = 0;
};

}  // namespace Project
