// engine/input/contact_router.h
// Where a contact with the screen goes: the left mouse button or a finger, from the device
// backend or from a script, so both play the game the same way.
// - Every contact holds pointer button 0, the primary (left click, a touch), as long as it
//   is down; several hold it together and it goes up when the last of them lets go.
// - A press that lands on a touch target is also a finger on the UI (EventSystem: buttons
//   click, sliders, paging views and on-screen controls follow it).
// - Its movement is look movement ("Mouse X"/"Mouse Y") unless a control follows it: a
//   stick's drag walks and does not turn the view; a look area turns it itself.
//
// Slot i is event-system finger i. Slot 0 is the mouse's; touches and scripted fingers take
// the others. Points are screen points (pixels from the bottom-left corner, y up).
#pragma once

#include <array>

#include <glm/glm.hpp>

#include "engine/core/world.h"

namespace engine {

class EventSystem;
class Input;

class ContactRouter final : public Service {
public:
    explicit ContactRouter(World& world);

    static constexpr int kContacts = 10;   // EventSystem::kFingers
    static constexpr int kMouse = 0;

    // A press in a slot already down lets go of it first. An out-of-range slot is ignored.
    // Without `reachUi` the press only holds the primary button (a locked mouse pointer).
    void press(int slot, glm::vec2 point, bool reachUi = true);
    // `delta` is the movement in screen pixels since the last report of this contact.
    void move(int slot, glm::vec2 point, glm::vec2 delta);
    void release(int slot);
    void releaseAll();

    bool isDown(int slot) const;
    // Where the contact was last pressed or moved to.
    glm::vec2 position(int slot) const;
    // Whether the contact pressed a touch target (the UI follows it).
    bool onUi(int slot) const;
    // The first slot above the mouse's that is not down, or -1 when every one is.
    int freeFingerSlot() const;

private:
    struct Contact {
        bool down = false;
        bool ui = false;
        glm::vec2 position{0};
    };
    bool valid(int slot) const { return slot >= 0 && slot < kContacts; }

    Input& input_;
    EventSystem& events_;
    std::array<Contact, kContacts> contacts_{};
    int primaryHolders_ = 0;   // contacts holding pointer button 0 together
};

}  // namespace engine
