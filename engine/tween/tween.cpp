// engine/tween/tween.cpp
#include "engine/tween/tween.h"

#include <stdexcept>

namespace engine::tween {
namespace {

// Starts ready-made tweens on the current World's Tweens service: each starter picks a channel,
// packs its end value into a vec3 and goes through this function. A single-axis tween puts its
// number in the x component whatever the axis, since the channel alone tells the axis. Starting a
// tween without a current World throws, whereas kill() and isTweening() take a missing World or
// service to mean that there are no tweens.
TweenHandle add(TransformTarget t, TweenChannel channel, glm::vec3 to, float seconds) {
    return tweens().add(t.transform, channel, to, seconds);
}

}  // namespace

Tweens& tweens() {
    World* w = World::current();
    if (!w) throw std::logic_error("tweens need a World");
    return w->service<Tweens>();
}

TweenHandle move(TransformTarget t, glm::vec3 to, float seconds) { return add(t, TweenChannel::Position, to, seconds); }
TweenHandle moveX(TransformTarget t, float x, float seconds) { return add(t, TweenChannel::PositionX, {x, 0, 0}, seconds); }
// An end height of 5 travels as {5, 0, 0}; Tweens eases x and writes it to the y axis.
TweenHandle moveY(TransformTarget t, float y, float seconds) { return add(t, TweenChannel::PositionY, {y, 0, 0}, seconds); }
TweenHandle moveZ(TransformTarget t, float z, float seconds) { return add(t, TweenChannel::PositionZ, {z, 0, 0}, seconds); }

TweenHandle moveLocal(TransformTarget t, glm::vec3 to, float seconds) {
    return add(t, TweenChannel::LocalPosition, to, seconds);
}
TweenHandle moveLocalX(TransformTarget t, float x, float seconds) {
    return add(t, TweenChannel::LocalPositionX, {x, 0, 0}, seconds);
}
TweenHandle moveLocalY(TransformTarget t, float y, float seconds) {
    return add(t, TweenChannel::LocalPositionY, {y, 0, 0}, seconds);
}
TweenHandle moveLocalZ(TransformTarget t, float z, float seconds) {
    return add(t, TweenChannel::LocalPositionZ, {z, 0, 0}, seconds);
}

TweenHandle rotate(TransformTarget t, glm::vec3 eulerDegrees, float seconds) {
    // The angles pass through unchanged. The shortest way is worked out in Tweens::begin(), so
    // after a delay it is measured from the angles held at that moment.
    return add(t, TweenChannel::Rotation, eulerDegrees, seconds);
}
TweenHandle rotateLocal(TransformTarget t, glm::vec3 eulerDegrees, float seconds) {
    return add(t, TweenChannel::LocalRotation, eulerDegrees, seconds);
}

TweenHandle scale(TransformTarget t, glm::vec3 to, float seconds) { return add(t, TweenChannel::LocalScale, to, seconds); }

void kill(Object& target) {
    if (World* w = World::current())
        if (Tweens* t = w->findService<Tweens>()) t->kill(target);
}

bool isTweening(Object& target) {
    World* w = World::current();
    Tweens* t = w ? w->findService<Tweens>() : nullptr;
    return t && t->isTweening(target);
}

}  // namespace engine::tween
