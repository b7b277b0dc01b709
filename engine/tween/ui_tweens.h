// engine/tween/ui_tweens.h
// Ready-made tweens of UI widgets: an image's alpha and fill, a rectangle's anchored
// position (both axes or one, leaving the other alone) and a group's opacity.
#pragma once

#include <algorithm>

#include "engine/tween/tween.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"

namespace engine::tween {

// Builds each tween from a getter and a setter that capture one pointer to the widget, with the
// widget itself as the tween's target. The tween ends when its target is destroyed, so the pointer
// is not used after that. The getter supplies the start value once any delay is over, and the
// setter then writes the eased values straight into the widget's field.
inline TweenHandle alpha(Image& img, float to, float seconds) {
    Image* p = &img;
    return value(img, to, seconds, [p] { return p->color.w; }, [p](float a) { p->color.w = a; });
}

inline TweenHandle alpha(RawImage& img, float to, float seconds) {
    RawImage* p = &img;
    return value(img, to, seconds, [p] { return p->color.w; }, [p](float a) { p->color.w = a; });
}

inline TweenHandle alpha(CanvasGroup& group, float to, float seconds) {
    CanvasGroup* p = &group;
    return value(group, to, seconds, [p] { return p->alpha; }, [p](float a) { p->alpha = a; });
}

// The end value is clamped into 0..1.
inline TweenHandle fill(Image& img, float to, float seconds) {
    Image* p = &img;
    // Clamping the end, not each written value, keeps the easing spread over the whole duration: a
    // fill to 3 heads for 1 and arrives on time.
    return value(img, std::clamp(to, 0.0f, 1.0f), seconds, [p] { return p->fillAmount; },
                 [p](float f) { p->fillAmount = f; });
}

inline TweenHandle anchoredPosition(RectTransform& rt, glm::vec2 to, float seconds) {
    RectTransform* p = &rt;
    return value(rt, to, seconds, [p] { return p->anchoredPosition; }, [p](glm::vec2 v) { p->anchoredPosition = v; });
}

inline TweenHandle anchoredPositionX(RectTransform& rt, float x, float seconds) {
    RectTransform* p = &rt;
    // Writes one component, so x and y can be tweened at once with different durations or eases.
    return value(rt, x, seconds, [p] { return p->anchoredPosition.x; }, [p](float v) { p->anchoredPosition.x = v; });
}

inline TweenHandle anchoredPositionY(RectTransform& rt, float y, float seconds) {
    RectTransform* p = &rt;
    return value(rt, y, seconds, [p] { return p->anchoredPosition.y; }, [p](float v) { p->anchoredPosition.y = v; });
}

}  // namespace engine::tween
