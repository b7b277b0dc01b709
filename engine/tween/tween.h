// engine/tween/tween.h
// Ready-made tweens, the way game code starts them:
//   engine::tween::moveLocal(item, marker.localPosition(), 1).setDelay(0.2f);
//   engine::tween::rotate(target, marker.eulerAngles(), time);          // the shortest way
//   engine::tween::value(image, 0.0f, 1, [&img] { return img.alpha(); }, [&img](float a) { img.setAlpha(a); });
// Each returns a TweenHandle for delay, ease, loops, time base and callbacks. All act on the
// current World's Tweens service. A tween ends silently when its target is destroyed.
#pragma once

#include <functional>

#include <glm/glm.hpp>

#include "engine/core/scene_object.h"
#include "engine/tween/tween_handle.h"
#include "engine/tween/tweens.h"

namespace engine::tween {

// A transform, or a scene object standing for its transform.
struct TransformTarget {
    TransformTarget(Transform& t) : transform(t) {}
    TransformTarget(SceneObject& o) : transform(o.transform()) {}
    Transform& transform;
};

// The current world's tween service.
Tweens& tweens();

// World position: all axes, or one axis with the others left to whoever else moves them.
TweenHandle move(TransformTarget t, glm::vec3 to, float seconds);
TweenHandle moveX(TransformTarget t, float x, float seconds);
TweenHandle moveY(TransformTarget t, float y, float seconds);
TweenHandle moveZ(TransformTarget t, float z, float seconds);

// Local position, likewise.
TweenHandle moveLocal(TransformTarget t, glm::vec3 to, float seconds);
TweenHandle moveLocalX(TransformTarget t, float x, float seconds);
TweenHandle moveLocalY(TransformTarget t, float y, float seconds);
TweenHandle moveLocalZ(TransformTarget t, float z, float seconds);

// To Euler angles (degrees) by the shortest way: from the Euler angles at the start, each
// component's change wrapped into -180..180, all three eased together.
TweenHandle rotate(TransformTarget t, glm::vec3 eulerDegrees, float seconds);
TweenHandle rotateLocal(TransformTarget t, glm::vec3 eulerDegrees, float seconds);

TweenHandle scale(TransformTarget t, glm::vec3 to, float seconds);   // local scale

// Any float or 2D value of `target`, through a getter and a setter. The getter is read
// once, at the start; the setter gets every step's value. The tween ends silently once
// `target` is destroyed, so the accessors may hold a plain pointer to it.
// A setter that is a lambda capturing a pointer or two is kept in the tween's own record.
template <class Get, class Set>
TweenHandle value(Object& target, float to, float seconds, Get get, Set set) {
    TweenAccessors a;
    a.getFloat = std::move(get);
    a.setSetter<float>(std::move(set));
    return tweens().add(target, TweenChannel::Float, {to, 0, 0}, seconds, std::move(a));
}
template <class Get, class Set>
TweenHandle value(Object& target, glm::vec2 to, float seconds, Get get, Set set) {
    TweenAccessors a;
    a.getVec2 = std::move(get);
    a.setSetter<glm::vec2>(std::move(set));
    return tweens().add(target, TweenChannel::Vec2, {to, 0}, seconds, std::move(a));
}

// Kills every tween of the scene object that `target` is or belongs to, without
// completing them: values stay where they are, no callbacks run.
void kill(Object& target);
bool isTweening(Object& target);

}  // namespace engine::tween
