// engine/tween/ease.cpp
// The standard curves; out-quad, in-back and out-bounce follow PLATFORM.md term for term.
#include "engine/tween/ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

// Turns a play fraction into an eased fraction: ease() clamps x once and picks a curve, so the
// helpers below can count on 0..1. In-curves are written out as formulas, and many out- and
// in-out-curves come from them by mirroring, as 1 - in(1 - x) or through inOut(). Bounce goes the
// other way, with the out-curve written out and the in-curve derived from it. Nothing here keeps
// state between calls.
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;
// inOut() halves the dip of its in-curve, so this one uses a larger factor: either way the dip
// goes to about -0.1.
constexpr float kBackInOut = kBack * 1.525f;
constexpr float kElastic = 2 * kPi / 3;
constexpr float kElasticInOut = 2 * kPi / 4.5f;

// Four parabolas of equal steepness, each shifted to its own low point and raised so that
// neighbours meet at 1 where x is 1/d, 2/d and 2.5/d. For x = 0.5 the second piece applies: x
// becomes about -0.04545, and n * x * x + 0.75 gives 0.765625.
float outBounce(float x) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (x < 1 / d) return n * x * x;
    if (x < 2 / d) {
        x -= 1.5f / d;
        return n * x * x + 0.75f;
    }
    if (x < 2.5f / d) {
        x -= 2.25f / d;
        return n * x * x + 0.9375f;
    }
    x -= 2.625f / d;
    return n * x * x + 0.984375f;
}

// In-out from an in-curve: the in-curve on the first half, its mirror on the second.
template <class In>
float inOut(float x, In in) {
    // Both halves meet at in(1) / 2 = 0.5, so `in` must give 1 at 1. In-quad at x = 0.25 is
    // in(0.5) / 2 = 0.125.
    return x < 0.5f ? in(2 * x) / 2 : 1 - in(2 - 2 * x) / 2;
}

float inPow(float x, int n) {
    float r = 1;
    for (int i = 0; i < n; ++i) r *= x;
    return r;
}

float outPow(float x, int n) { return 1 - inPow(1 - x, n); }

float inExpo(float x) { return x <= 0 ? 0 : std::exp2(10 * x - 10); }
// The max() keeps the root's argument from going below 0, where sqrt would give NaN.
float inCirc(float x) { return 1 - std::sqrt(std::max(0.0f, 1 - x * x)); }
// Negative until x passes kBack / (kBack + 1), about 0.63; at 0.5 it gives about -0.0877.
float inBack(float x) { return x * x * ((kBack + 1) * x - kBack); }
float inBounce(float x) { return 1 - outBounce(1 - x); }

}  // namespace

float ease(Ease e, float x) {
    x = std::clamp(x, 0.0f, 1.0f);
    switch (e) {
        case Ease::Linear: return x;
        case Ease::InSine: return 1 - std::cos(x * kPi / 2);
        case Ease::OutSine: return std::sin(x * kPi / 2);
        case Ease::InOutSine: return -(std::cos(kPi * x) - 1) / 2;
        case Ease::InQuad: return x * x;
        case Ease::OutQuad: return easeOutQuad(x);
        case Ease::InOutQuad: return inOut(x, [](float v) { return inPow(v, 2); });
        case Ease::InCubic: return inPow(x, 3);
        case Ease::OutCubic: return outPow(x, 3);
        case Ease::InOutCubic: return inOut(x, [](float v) { return inPow(v, 3); });
        case Ease::InQuart: return inPow(x, 4);
        case Ease::OutQuart: return outPow(x, 4);
        case Ease::InOutQuart: return inOut(x, [](float v) { return inPow(v, 4); });
        case Ease::InQuint: return inPow(x, 5);
        case Ease::OutQuint: return outPow(x, 5);
        case Ease::InOutQuint: return inOut(x, [](float v) { return inPow(v, 5); });
        // The exponential curves are cut at the ends so that they reach exactly 0 and 1.
        case Ease::InExpo: return inExpo(x);
        case Ease::OutExpo: return x >= 1 ? 1 : 1 - std::exp2(-10 * x);
        case Ease::InOutExpo: return x >= 1 ? 1 : inOut(x, inExpo);
        case Ease::InCirc: return inCirc(x);
        case Ease::OutCirc: return 1 - inCirc(1 - x);
        case Ease::InOutCirc: return inOut(x, inCirc);
        case Ease::InBack: return inBack(x);
        case Ease::OutBack: return 1 - inBack(1 - x);
        case Ease::InOutBack:
            return inOut(x, [](float v) { return v * v * ((kBackInOut + 1) * v - kBackInOut); });
        case Ease::InElastic:
            // The formula gives about -0.0005 at 0, so both ends are returned as they are.
            if (x <= 0 || x >= 1) return x;
            return -std::exp2(10 * x - 10) * std::sin((10 * x - 10.75f) * kElastic);
        case Ease::OutElastic:
            if (x <= 0 || x >= 1) return x;
            return std::exp2(-10 * x) * std::sin((10 * x - 0.75f) * kElastic) + 1;
        case Ease::InOutElastic:
            if (x <= 0 || x >= 1) return x;
            return inOut(x, [](float v) {
                // v reaches 1 at x = 0.5; the exact 1 there puts the middle at exactly 0.5.
                return v >= 1 ? 1 : -std::exp2(10 * v - 10) * std::sin((10 * v - 11.125f) * kElasticInOut);
            });
        case Ease::InBounce: return inBounce(x);
        case Ease::OutBounce: return outBounce(x);
        case Ease::InOutBounce: return inOut(x, inBounce);
    }
    // Reached only by a value that is no enumerator, which then behaves as Linear.
    return x;
}

std::string_view easeName(Ease e) {
    // Indexed by the enumerator's value, so the order must match Ease. The array size rejects a
    // surplus name at compile time, but a missing one just leaves an empty name at the end.
    static constexpr std::array<std::string_view, kEaseCount> names = {
        "Linear",    "InSine",     "OutSine",     "InOutSine",    "InQuad",   "OutQuad",   "InOutQuad",
        "InCubic",   "OutCubic",   "InOutCubic",  "InQuart",      "OutQuart", "InOutQuart", "InQuint",
        "OutQuint",  "InOutQuint", "InExpo",      "OutExpo",      "InOutExpo", "InCirc",   "OutCirc",
        "InOutCirc", "InBack",     "OutBack",     "InOutBack",    "InElastic", "OutElastic", "InOutElastic",
        "InBounce",  "OutBounce",  "InOutBounce"};
    auto i = static_cast<std::size_t>(e);
    return i < names.size() ? names[i] : "?";
}

}  // namespace engine
