#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/tween/Tween.h"

namespace tween {

// How a text tween fills the characters it has not revealed yet.
enum class ScrambleMode : int32_t { None = 0, All, Uppercase, Lowercase, Numerals, Custom };

// A tween of a text: characters of the end text are revealed from the left as it runs; the
// rest shows the start text's remaining characters (ScrambleMode::None) or, up to the end
// text's length, random characters of the scramble set. Counted in code points. Rich-text
// tags are not treated apart (rich text off).
class TextTween : public Tween {
public:
    using Getter = std::function<std::string()>;
    using Setter = std::function<void(const std::string&)>;

    TextTween(Getter getter, Setter setter, std::string end, float duration, ScrambleMode scramble = ScrambleMode::None,
              std::string scrambleChars = {});

protected:
    void Startup() override;
    void Apply(float eased) override;

private:
    Getter getter_;
    Setter setter_;
    std::u32string start_;
    std::u32string end_;
    ScrambleMode scramble_;
    std::u32string scrambleChars_;
};

}  // namespace tween
