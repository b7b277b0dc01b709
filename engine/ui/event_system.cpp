// engine/ui/event_system.cpp
#include "engine/ui/event_system.h"

#include <algorithm>
#include <cstdio>

#include "engine/log/log.h"
#include "engine/ui/button.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui_layout.h"

namespace engine {
namespace {

// Turns presses, moves and releases of fingers into button clicks and pointer handler calls. A
// press hit-tests its point through UiLayout, then walks up the parents from the object hit, once
// for a button to arm and once for a handler to follow the finger. Both are kept in that finger's
// slot of fingers_ and looked up again at each later step, since callbacks may change the scene in
// between. tap() runs a press and a release in one go, and click() first asks aim() whether such a
// tap would reach the element.
Button* armedButton(SceneObject& target) {
    const TypeInfo* button = &typeOf<Button>();
    for (Transform* t = &target.transform(); t; t = t->parent())
        for (const auto& c : t->gameObject().components())
            if (&c->type() == button) {
                auto* b = static_cast<Button*>(c.get());
                if (b->IsInteractable()) return b;
            }
    return nullptr;
}

}  // namespace

EventSystem::EventSystem(World& world) : layout_(world.service<UiLayout>()), screen_(world.service<Screen>()) {}

bool EventSystem::valid(int finger) const {
    if (finger >= 0 && finger < kFingers) return true;
    log().error("EventSystem: finger " + std::to_string(finger) + " is out of range 0.." +
                std::to_string(kFingers - 1));
    return false;
}

template <class F>
void EventSystem::toHandler(const Finger& finger, const char* what, F&& f) {
    // The cast down to Component holds because pressAt stores nothing but a Component's handle
    // here. A follower that no longer resolves, or is switched off, is skipped silently.
    auto* c = static_cast<Component*>(Object::resolve(finger.handler));
    if (!c || !c->isActiveAndEnabled()) return;
    auto* h = dynamic_cast<PointerHandler*>(c);
    World::guarded(c, what, [&] { f(*h); });
}

bool EventSystem::isHandler(const Component& c) {
    const TypeInfo* type = &c.type();
    for (const auto& [t, yes] : handlerTypes_)
        if (t == type) return yes;
    // The answer depends on the type alone, so one cast per type is enough; a "no" is remembered
    // as well.
    const bool yes = dynamic_cast<const PointerHandler*>(&c) != nullptr;
    handlerTypes_.emplace_back(type, yes);
    return yes;
}

Component* EventSystem::followingHandler(SceneObject& target) {
    // This walk is separate from armedButton's, so the two may stop at different objects: a button
    // inside a paging view is armed while the view follows the finger.
    for (Transform* t = &target.transform(); t; t = t->parent())
        for (const auto& c : t->gameObject().components())
            if (isHandler(*c) && c->isActiveAndEnabled()) return c.get();
    return nullptr;
}

SceneObject* EventSystem::hitTest(glm::vec2 point) {
    const UiNode* n = layout_.hitTest(point);
    return n ? n->object : nullptr;
}

void EventSystem::tap(glm::vec2 point) {
    for (int i = 0; i < kFingers; ++i)
        if (!fingers_[static_cast<std::size_t>(i)].down) {
            const Pressed p = pressAt(i, point);
            // If no handler ran, the press's target is still right and saves a second hit test.
            // Otherwise the release looks again.
            releaseOver(i, p.target, !p.calledOut);
            return;
        }
    log().error("EventSystem: tap ignored, every finger is down");
}

bool EventSystem::click(SceneObject& element, std::string& error) {
    glm::vec2 point;
    if (!aim(element, point, error)) return false;
    tap(point);
    return true;
}

PointerHandler* EventSystem::pointerHandlerOf(SceneObject& o) {
    for (const auto& c : o.components())
        if (isHandler(*c) && c->isActiveAndEnabled()) return dynamic_cast<PointerHandler*>(c.get());
    return nullptr;
}

SceneObject* EventSystem::receiverOf(SceneObject& target) {
    const TypeInfo* button = &typeOf<Button>();
    // Interactability is not asked here, unlike in armedButton, so a press may arm a button
    // further up than the object returned.
    for (Transform* t = &target.transform(); t; t = t->parent()) {
        SceneObject& o = t->gameObject();
        for (const auto& c : o.components())
            if ((&c->type() == button || isHandler(*c)) && c->isActiveAndEnabled()) return &o;
    }
    return nullptr;
}

namespace {

bool within(const SceneObject& o, const SceneObject& ancestor) {
    for (const Transform* t = &o.transform(); t; t = t->parent())
        if (&t->gameObject() == &ancestor) return true;
    return false;
}

std::string pointText(glm::vec2 p) {
    char s[64];
    std::snprintf(s, sizeof s, "(%.0f, %.0f)", static_cast<double>(p.x), static_cast<double>(p.y));
    return s;
}

}  // namespace

bool EventSystem::aim(SceneObject& element, glm::vec2& point, std::string& error) {
    const UiNode* n = layout_.locate(element);
    if (!n) {
        error = element.path() + " is not on screen (inactive, or not under an enabled canvas)";
        return false;
    }
    point = n->screenCenter();
    const glm::vec2 screen = screen_.size();
    // The edges count as on screen: on a 1280 pixel wide screen a centre at x = 1280 passes, one
    // at 1281 does not.
    if (point.x < 0 || point.y < 0 || point.x > screen.x || point.y > screen.y) {
        char size[48];
        std::snprintf(size, sizeof size, "%.0fx%.0f", static_cast<double>(screen.x), static_cast<double>(screen.y));
        error = element.path() + ": its centre " + pointText(point) + " is off the screen (" + size + ")";
        return false;
    }
    SceneObject* hit = hitTest(point);
    if (hit && within(*hit, element)) return true;
    SceneObject* receiver = receiverOf(element);
    // A label that takes no taps gets here: the tap at its centre hits the button's image behind
    // it, and both lead to the same receiver.
    if (hit && receiver && receiverOf(*hit) == receiver) return true;
    error = element.path() + ": the tap at its centre " + pointText(point) + " lands on " +
            (hit ? hit->path() : std::string("no touch target"));
    return false;
}

void EventSystem::press(int finger, glm::vec2 point) { pressAt(finger, point); }

EventSystem::Pressed EventSystem::pressAt(int finger, glm::vec2 point) {
    if (!valid(finger)) return {};
    // A second press without a release first lifts the finger where it last was, which can click
    // the button armed before.
    if (fingers_[static_cast<std::size_t>(finger)].down) release(finger);
    Finger& f = fingers_[static_cast<std::size_t>(finger)];
    f = {};
    f.down = true;
    f.pressPosition = f.position = point;
    SceneObject* target = hitTest(point);
    if (!target) return {};
    f.button = armedButton(*target);
    if (Button* b = f.button.get()) b->setPressed(true);
    Component* h = followingHandler(*target);
    if (!h) return {target, false};
    f.handler = h->handle();
    const PointerEvent e{.finger = finger, .position = point, .pressPosition = point};
    toHandler(f, "onPointerDown", [&](PointerHandler& ph) { ph.onPointerDown(e); });
    // The target is left out on purpose: with calledOut set, releaseOver finds it anew.
    return {nullptr, true};
}

void EventSystem::move(int finger, glm::vec2 point) {
    if (!valid(finger) || !fingers_[static_cast<std::size_t>(finger)].down) return;
    Finger& f = fingers_[static_cast<std::size_t>(finger)];
    // Must be taken before position is overwritten: x going 100, 104, 110 gives deltas of 4 and 6.
    const glm::vec2 delta = point - f.position;
    f.position = point;
    // Measured straight from the press point, not along the path. Once set, dragging stays set
    // until the finger is released or pressed anew, even if it comes back.
    if (!f.dragging && glm::length(point - f.pressPosition) >= kDragThreshold) {
        f.dragging = true;
        if (Object::resolve(f.handler)) {   // the follower took the finger over
            if (Button* b = f.button.get()) b->setPressed(false);
            f.button.reset();
        }
    }
    const PointerEvent e{.finger = finger, .position = point, .pressPosition = f.pressPosition, .delta = delta};
    // Sent for moves below the threshold too; a handler that wants a dead zone can compare
    // position with pressPosition.
    toHandler(f, "onDrag", [&](PointerHandler& ph) { ph.onDrag(e); });
}

void EventSystem::release(int finger) { releaseOver(finger, nullptr, false); }

void EventSystem::releaseOver(int finger, SceneObject* target, bool known) {
    if (!valid(finger) || !fingers_[static_cast<std::size_t>(finger)].down) return;
    // Cleared first: what the release calls may press this finger again.
    const Finger f = fingers_[static_cast<std::size_t>(finger)];
    fingers_[static_cast<std::size_t>(finger)] = {};
    const PointerEvent e{.finger = finger, .position = f.position, .pressPosition = f.pressPosition};
    toHandler(f, "onPointerUp", [&](PointerHandler& ph) { ph.onPointerUp(e); });
    // Read after onPointerUp, which may have run code that changes the scene.
    Button* armed = f.button.get();
    if (!armed) return;
    armed->setPressed(false);
    if (!known) target = hitTest(f.position);
    // The walk is repeated on release, so a button that stopped being interactable during the
    // press, or now has a nearer one in the way, does not click.
    if (target && armedButton(*target) == armed) armed->onClick.Invoke();
}

bool EventSystem::isPressed(const Button& button) const { return button.isPressed(); }

bool EventSystem::isFollowed(int finger) const {
    return isDown(finger) && Object::resolve(fingers_[static_cast<std::size_t>(finger)].handler) != nullptr;
}

bool EventSystem::isDown(int finger) const {
    // An out-of-range finger is simply not down; unlike valid(), this logs nothing.
    return finger >= 0 && finger < kFingers && fingers_[static_cast<std::size_t>(finger)].down;
}

}  // namespace engine
