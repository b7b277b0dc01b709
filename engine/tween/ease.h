// engine/tween/ease.h
// Easing curves: x = elapsed / duration in 0..1 mapped to the eased fraction. Every curve
// gives 0 at 0 and 1 at 1; back and elastic overshoot in between.
#pragma once

#include <cstdint>

#include <array>
#include <string_view>

namespace engine {

enum class Ease : std::uint8_t {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

// The curve at x; x is clamped into 0..1 first.
float ease(Ease e, float x);

// The default curve on x in 0..1; inline, as the tween pass calls it for most tweens.
inline float easeOutQuad(float x) { return -x * (x - 2); }

// "OutQuad": the enumerator's name, for messages and test names.
std::string_view easeName(Ease e);

}  // namespace engine
