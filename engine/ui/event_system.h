// engine/ui/event_system.h
// Fingers on the UI. A press goes to the topmost touch target under it (ui_layout.h): the
// nearest enabled, interactable Button on that target or its ancestors is armed, and the
// nearest enabled PointerHandler there follows the finger (its drags and its release). The
// armed button clicks on release if the finger is then over the same button; a finger
// dragged more than kDragThreshold pixels with a handler following it clicks nothing. A
// touch target with no button of its own swallows the tap; so does a transparent one.
//
// Screen points are pixels from the bottom-left corner, y up. Fingers are numbered
// 0..kFingers-1. This is separate from Input's pointer buttons: a tap on a button is not a
// pointer press; on-screen controls feed Input themselves.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/ref.h"
#include "engine/core/world.h"

namespace engine {

class Button;
class PointerHandler;
class Screen;
class UiLayout;

class EventSystem final : public Service {
public:
    explicit EventSystem(World& world);

    static constexpr int kFingers = 10;
    static constexpr float kDragThreshold = 10;   // pixels

    // A press and a release at one point, with the first free finger.
    void tap(glm::vec2 point);
    // A tap at the centre of the element's rectangle, through the same hit test. False, with
    // the reason, and no tap, when aim() finds the tap would not reach the element.
    bool click(SceneObject& element, std::string& error);
    // Where a tap on the element goes: the centre of its rectangle. False, with the reason,
    // when the element is not on screen (inactive, not under an enabled canvas, its centre
    // off the screen) or the tap there lands on another element: one lying over it, or the
    // one behind it where it takes no taps itself. A tap lands on the element when it hits
    // the element or something inside it, or when what it hits takes the press for the same
    // receiver (a label's tap is its button's).
    bool aim(SceneObject& element, glm::vec2& point, std::string& error);
    // What takes a press that lands on `target`: the nearest object, `target` or above it,
    // with a Button (interactable or not) or a pointer handler, active and enabled; nullptr
    // when none has.
    SceneObject* receiverOf(SceneObject& target);
    // Whether the object carries an active, enabled pointer handler; its handler or nullptr.
    PointerHandler* pointerHandlerOf(SceneObject& o);

    void press(int finger, glm::vec2 point);
    void move(int finger, glm::vec2 point);
    // Lifts the finger where it last was.
    void release(int finger);
    bool isDown(int finger) const;
    // Whether a finger that pressed on `button` is still down (drawn in its pressed look).
    bool isPressed(const Button& button) const;
    // Whether a slider, paging view or on-screen control follows the finger (it took the press).
    bool isFollowed(int finger) const;

    // The object of the topmost touch target at a point, or nullptr.
    SceneObject* hitTest(glm::vec2 point);

private:
    struct Finger {
        bool down = false;
        bool dragging = false;
        glm::vec2 pressPosition{0};
        glm::vec2 position{0};
        Ref<Button> button;   // armed by the press; shown pressed while armed
        Handle handler;       // the component following this finger
    };

    struct Pressed {
        SceneObject* target = nullptr;
        bool calledOut = false;   // a handler ran: the hit may have changed since
    };
    Pressed pressAt(int finger, glm::vec2 point);
    // With `known`, `target` is what lies under the finger (nothing ran since the press).
    void releaseOver(int finger, SceneObject* target, bool known);
    bool valid(int finger) const;
    // Whether a component follows fingers, remembered per type (a cross-cast is slow).
    bool isHandler(const Component& c);
    Component* followingHandler(SceneObject& target);
    // Calls `f` on the finger's handler if it is still active and enabled.
    template <class F>
    void toHandler(const Finger& finger, const char* what, F&& f);

    UiLayout& layout_;
    Screen& screen_;
    std::array<Finger, kFingers> fingers_{};
    std::vector<std::pair<const TypeInfo*, bool>> handlerTypes_;
};

}  // namespace engine
