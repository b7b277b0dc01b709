// engine/input/input_feed.cpp
#include "engine/input/input_feed.h"

#include "engine/input/contact_router.h"
#include "engine/input/input.h"
#include "engine/log/trace.h"
#include "engine/ui/event_system.h"

namespace engine {

// Gives outside input a single way in: a call is packed into a FedInput, shown to the listener and
// then applied. Unknown keys, buttons and slots return before the listener is told, and so do
// moves and releases of contacts that are not down. A press is first classified as free, covered
// or on the UI, and a covered one is reported but goes no further.
InputFeed::InputFeed(World& world)
    : input_(world.service<Input>()),
      trace_(world.service<Trace>()),
      contacts_(world.service<ContactRouter>()),
      events_(world.service<EventSystem>()) {}

bool InputFeed::key(std::string_view name, bool down) {
    if (!Input::isKeyName(name)) return false;
    FedInput in;
    in.kind = FedInput::Kind::Key;
    // A view of the caller's text, so a listener that keeps the event beyond its call must copy
    // the name.
    in.name = name;
    in.down = down;
    tell(in);
    trace_.write("input", {{"key", name}, {"action", down ? "down" : "up"}});
    return down ? input_.keyDown(name) : input_.keyUp(name);
}

bool InputFeed::pointer(int button, bool down) {
    if (button < 0 || button >= Input::kPointerButtons) return false;
    FedInput in;
    in.kind = FedInput::Kind::Pointer;
    in.index = button;
    in.down = down;
    tell(in);
    trace_.write("input", {{"pointer", button}, {"action", down ? "down" : "up"}});
    return down ? input_.pointerDown(button) : input_.pointerUp(button);
}

void InputFeed::setAxis(std::string_view name, float value) {
    FedInput in;
    in.kind = FedInput::Kind::Axis;
    in.name = name;
    in.value = value;
    tell(in);
    trace_.write("input", {{"axis", name}, {"value", value}});
    input_.setAxis(name, value);
}

void InputFeed::pointerMoved(glm::vec2 delta) {
    FedInput in;
    in.kind = FedInput::Kind::Move;
    in.delta = delta;
    tell(in);
    input_.pointerMoved(delta);
}

PressOutcome InputFeed::press(int slot, glm::vec2 point, bool meetCover) {
    if (slot < 0 || slot >= ContactRouter::kContacts) return {};
    const bool hidden = slot == ContactRouter::kMouse && input_.pointerLocked();
    PressOutcome outcome;
    // Tested first, so a hidden press never calls the cover and is reported as Free even with a
    // button under it.
    if (hidden) outcome.kind = PressOutcome::Kind::Free;
    else if (meetCover && cover && cover(point)) outcome.kind = PressOutcome::Kind::Covered;
    else if (SceneObject* hit = events_.hitTest(point)) outcome = {PressOutcome::Kind::Ui, hit};
    FedInput in;
    in.kind = FedInput::Kind::Press;
    in.index = slot;
    in.point = point;
    in.outcome = outcome;
    in.pastCover = !meetCover;
    tell(in);
    // A covered press does not claim its slot, so unless an earlier press still holds it, the
    // moves and release that follow are dropped by their isDown checks. The router repeats the hit
    // test itself; the one above serves the outcome given to the listener and the caller.
    if (outcome.kind != PressOutcome::Kind::Covered) contacts_.press(slot, point, !hidden);
    return outcome;
}

void InputFeed::move(int slot, glm::vec2 point, glm::vec2 delta) {
    if (!contacts_.isDown(slot)) return;
    FedInput in;
    in.kind = FedInput::Kind::Drag;
    in.index = slot;
    in.point = point;
    in.delta = delta;
    tell(in);
    contacts_.move(slot, point, delta);
}

void InputFeed::release(int slot) {
    // Checked before telling, so a recording has no release without a contact that was down.
    if (!contacts_.isDown(slot)) return;
    FedInput in;
    in.kind = FedInput::Kind::Release;
    in.index = slot;
    tell(in);
    contacts_.release(slot);
}

void InputFeed::focus(bool gained) {
    FedInput in;
    in.kind = FedInput::Kind::Focus;
    in.down = gained;
    tell(in);
    input_.setFocused(gained);   // a game in play pauses on losing it
}

}  // namespace engine
