// Easing curves: end points, the reference values of PLATFORM.md, in/out duality.
#include "engine/tween/ease.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

Ease nth(int i) { return static_cast<Ease>(i); }

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (int i = 0; i < kEaseCount; ++i) {
        SCOPED_TRACE(easeName(nth(i)));
        EXPECT_NEAR(ease(nth(i), 0), 0, 1e-6);
        EXPECT_NEAR(ease(nth(i), 1), 1, 1e-6);
    }
}

TEST(Ease, InputOutsideZeroToOneIsClamped) {
    for (int i = 0; i < kEaseCount; ++i) {
        SCOPED_TRACE(easeName(nth(i)));
        EXPECT_FLOAT_EQ(ease(nth(i), -0.5f), ease(nth(i), 0));
        EXPECT_FLOAT_EQ(ease(nth(i), 1.5f), ease(nth(i), 1));
    }
}

struct Reference {
    Ease ease;
    float x;
    float expected;
};

// Worked out by hand from the formulas (out-quad -x(x-2), in-back x^2((s+1)x - s),
// out-bounce piecewise, one point in each piece) and from the textbook curves.
TEST(Ease, ReferenceValues) {
    const Reference cases[] = {
        {Ease::OutQuad, 0.25f, 0.4375f},     {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InBack, 0.5f, -0.0876975f},   {Ease::InBack, 0.25f, -0.0641365f},
        {Ease::OutBounce, 0.2f, 0.3025f},    {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::OutBounce, 0.8f, 0.94f},      {Ease::OutBounce, 0.95f, 0.98453125f},
        {Ease::Linear, 0.3f, 0.3f},          {Ease::InQuad, 0.5f, 0.25f},
        {Ease::InSine, 0.5f, 0.2928932f},    {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InQuart, 0.5f, 0.0625f},      {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::InExpo, 0.5f, 0.03125f},      {Ease::OutCirc, 0.5f, 0.8660254f},
        {Ease::OutBack, 0.5f, 1.0876975f},   {Ease::InOutQuad, 0.25f, 0.125f},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(easeName(c.ease)) + " at " + std::to_string(c.x));
        EXPECT_NEAR(ease(c.ease, c.x), c.expected, 1e-5);
    }
}

// Out is the mirror of In, and InOut passes through the middle, for every family.
TEST(Ease, OutMirrorsInAndInOutPassesTheMiddle) {
    for (int in = static_cast<int>(Ease::InSine); in < kEaseCount; in += 3) {
        SCOPED_TRACE(easeName(nth(in)));
        for (float x : {0.1f, 0.3f, 0.5f, 0.7f, 0.9f}) EXPECT_NEAR(ease(nth(in + 1), x), 1 - ease(nth(in), 1 - x), 1e-5);
        EXPECT_NEAR(ease(nth(in + 2), 0.5f), 0.5f, 1e-5);
    }
}

}  // namespace
}  // namespace engine
