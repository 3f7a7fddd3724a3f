/*
 * Reveals an end text from the left while a tween runs, counting decoded code points so that a
 * multi-byte character is not cut. Startup captures the start text once, then each Apply builds a
 * complete string and hands it to the setter as UTF-8.
 */
#include "platform/tween/TextTween.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Clamp01.h"
#include "platform/core/Random.h"
#include "platform/core/Utf8.h"

namespace tween {
namespace {

std::u32string Decode(std::string_view text) {
    std::u32string out;
    for (std::size_t pos = 0; pos < text.size();) out.push_back(engine::utf8::Decode(text, pos));
    return out;
}

std::string Encode(std::u32string_view text) {
    std::string out;
    for (const char32_t c : text) engine::utf8::Append(out, c);
    return out;
}

// Each named mode except None yields a non-empty set, because an empty Custom set falls back to
// letters and digits. Apply relies on this when it picks by index.
std::u32string CharsOf(ScrambleMode mode, const std::u32string& custom) {
    const std::u32string upper = U"ABCDEFGHIJKLMNOPQRSTUVWXYZ", lower = U"abcdefghijklmnopqrstuvwxyz", digits = U"0123456789";
    switch (mode) {
        case ScrambleMode::All: return upper + lower + digits;
        case ScrambleMode::Uppercase: return upper;
        case ScrambleMode::Lowercase: return lower;
        case ScrambleMode::Numerals: return digits;
        case ScrambleMode::Custom: return custom.empty() ? upper + lower + digits : custom;
        case ScrambleMode::None: break;
    }
    return {};
}

}  // namespace

TextTween::TextTween(Getter getter, Setter setter, std::string end, float duration, ScrambleMode scramble,
                     std::string scrambleChars)
    : Tween(duration),
      getter_(std::move(getter)),
      setter_(std::move(setter)),
      end_(Decode(end)),
      scramble_(scramble),
      scrambleChars_(CharsOf(scramble, Decode(scrambleChars))) {
    // Replaces the base class default so that characters appear at an even rate; a later SetEase
    // still wins.
    SetEase(Ease::Linear);
}

void TextTween::Startup() { start_ = getter_ ? Decode(getter_()) : std::u32string(); }

void TextTween::Apply(float eased) {
    if (!setter_) return;
    // Without this exit a longer start text would leave its tail: "Hello" to "Hi" would end as
    // "Hillo".
    if (eased >= 1.0f) {
        setter_(Encode(end_));
        return;
    }
    // Back and elastic curves can go below 0, and a negative count must not reach the unsigned
    // cast.
    const float clamped = engine::Clamp01(eased);
    const auto revealed = static_cast<std::size_t>(std::floor(clamped * static_cast<float>(end_.size())));
    std::u32string text = end_.substr(0, revealed);
    if (scramble_ == ScrambleMode::None) {
        // The size check keeps substr within range. With start "abcdef" and end "XYZ" at 0.5, one
        // character is revealed and the text is "Xbcdef".
        if (start_.size() > revealed) text += start_.substr(revealed);
    } else {
        const int count = static_cast<int>(scrambleChars_.size());
        for (std::size_t i = revealed; i < end_.size(); ++i)
            text.push_back(scrambleChars_[static_cast<std::size_t>(engine::Random::Range(0, count))]);
    }
    setter_(Encode(text));
}

}  // namespace tween
