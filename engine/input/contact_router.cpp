// engine/input/contact_router.cpp
#include "engine/input/contact_router.h"

#include "engine/input/input.h"
#include "engine/ui/event_system.h"

namespace engine {

// Tracks which slots are down and turns each contact into calls on Input and EventSystem. A press
// decides once whether the contact belongs to the UI, and later moves and the release go by that
// stored choice. primaryHolders_ must equal the number of slots that are down, so press and
// release change both together.
static_assert(EventSystem::kFingers >= ContactRouter::kContacts, "a contact slot is an event-system finger");

ContactRouter::ContactRouter(World& world) : input_(world.service<Input>()), events_(world.service<EventSystem>()) {}

void ContactRouter::press(int slot, glm::vec2 point, bool reachUi) {
    if (!valid(slot)) return;
    // Without this a second press would count the slot twice, and its single release would leave
    // the button held.
    if (contacts_[static_cast<std::size_t>(slot)].down) release(slot);
    Contact& c = contacts_[static_cast<std::size_t>(slot)];
    c.down = true;
    c.position = point;
    // With two fingers the count goes 0, 1, 2 and back: only the first press and the last release
    // reach Input.
    if (primaryHolders_++ == 0) input_.pointerDown(0);
    c.ui = reachUi && events_.hitTest(point) != nullptr;
    if (c.ui) events_.press(slot, point);
}

void ContactRouter::move(int slot, glm::vec2 point, glm::vec2 delta) {
    if (!isDown(slot)) return;
    Contact& c = contacts_[static_cast<std::size_t>(slot)];
    c.position = point;
    if (c.ui) events_.move(slot, point);
    if (!c.ui || !events_.isFollowed(slot)) input_.pointerMoved(delta);
}

void ContactRouter::release(int slot) {
    if (!isDown(slot)) return;
    Contact& c = contacts_[static_cast<std::size_t>(slot)];
    const bool ui = c.ui;
    // Clearing the slot also resets its position to (0, 0). The ui flag is copied beforehand
    // because the release below still needs it.
    c = {};
    if (ui) events_.release(slot);
    if (--primaryHolders_ == 0) input_.pointerUp(0);
}

void ContactRouter::releaseAll() {
    for (int i = 0; i < kContacts; ++i) release(i);
}

bool ContactRouter::isDown(int slot) const { return valid(slot) && contacts_[static_cast<std::size_t>(slot)].down; }

glm::vec2 ContactRouter::position(int slot) const {
    return valid(slot) ? contacts_[static_cast<std::size_t>(slot)].position : glm::vec2(0);
}

bool ContactRouter::onUi(int slot) const { return isDown(slot) && contacts_[static_cast<std::size_t>(slot)].ui; }

int ContactRouter::freeFingerSlot() const {
    for (int i = kMouse + 1; i < kContacts; ++i)
        if (!contacts_[static_cast<std::size_t>(i)].down) return i;
    return -1;
}

}  // namespace engine
