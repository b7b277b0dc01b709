// UI tweens move only what they name and clamp a fill.
#include "engine/tween/ui_tweens.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"

namespace engine {
namespace {

// Tweens widget fields in a world of its own per test and reads them back at times chosen between
// the ends of the different tweens.
constexpr double kFrame = 1.0 / 60;

void run(World& w, double seconds) {
    // Adding a half before the cast rounds to the nearest frame, so 0.3 s gives 18 even if the
    // quotient falls just short.
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i) w.frame(kFrame);
}

TEST(UiTweens, OneAxisLeavesTheOtherAndFillIsClamped) {
    World w;
    SceneObject& o = w.CreateObject("panel");
    auto* rt = o.AddComponent<RectTransform>();
    auto* img = o.AddComponent<Image>();
    rt->anchoredPosition = {7, 500};
    img->fillAmount = 0;
    tween::anchoredPositionY(*rt, -500, 1.5f).setEase(Ease::OutBounce);
    tween::fill(*img, 3.0f, 0.5f);
    tween::alpha(*img, 0.0f, 1.0f);
    // Halfway through the fill's 0.5 s, where out-quad gives 0.75.
    run(w, 0.25);
    EXPECT_GT(img->fillAmount, 0.5f);   // heading for 1 (3 clamped), out-quad is past half
    EXPECT_LT(img->fillAmount, 1.0f);
    // 0.55 s in total: the fill is over, while the alpha and the position are still on their way.
    run(w, 0.3);
    EXPECT_FLOAT_EQ(rt->anchoredPosition.x, 7);
    EXPECT_FLOAT_EQ(img->fillAmount, 1.0f);
    EXPECT_GT(img->color.w, 0.0f);
    run(w, 1.2);
    EXPECT_FLOAT_EQ(rt->anchoredPosition.y, -500);
    EXPECT_FLOAT_EQ(img->color.w, 0.0f);
}

TEST(UiTweens, GroupAlphaAndBothAxes) {
    World w;
    SceneObject& o = w.CreateObject("hand");
    auto* rt = o.AddComponent<RectTransform>();
    auto* g = o.AddComponent<CanvasGroup>();
    tween::anchoredPosition(*rt, {500, 400}, 2.0f);
    tween::alpha(*g, 0.25f, 2.0f);
    // Six frames past the end, so the values must also stay put.
    run(w, 2.1);
    EXPECT_EQ(rt->anchoredPosition, glm::vec2(500, 400));
    EXPECT_FLOAT_EQ(g->alpha, 0.25f);
}

}  // namespace
}  // namespace engine
