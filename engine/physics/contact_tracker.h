// engine/physics/contact_tracker.h
// Turns the set of overlapping pairs found in each fixed step into enter, stay and exit
// events. A collider that left the world (switched off, deactivated, destroyed) takes its
// contacts with it silently; when it joins again under a new epoch, an overlap it still has
// is a new contact and enters again.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/object.h"

namespace engine {

class Collider;

struct ColliderKey {
    std::uint64_t serial = 0;
    std::uint32_t epoch = 0;
    Handle collider;
    Collider* ptr = nullptr;   // the same collider; only to be used while it is known to live
};

struct ContactPair {
    ColliderKey a, b;   // a.serial < b.serial
};

enum class ContactPhase { Enter, Stay, Exit };

struct ContactEvent {
    ContactPhase phase;
    ColliderKey a, b;
};

class ContactTracker {
public:
    // `now`: this step's overlapping pairs, any order, each with a.serial < b.serial
    // (sorted in place). `stillInWorld(key)`: whether that collider is in the world under
    // the same epoch. Appends the events to `out`: enters, then stays, then exits, each
    // group in pair order.
    void update(std::vector<ContactPair>& now, const std::function<bool(const ColliderKey&)>& stillInWorld,
                std::vector<ContactEvent>& out);

    std::size_t size() const { return contacts_.size(); }

private:
    std::vector<ContactPair> contacts_;   // sorted by serials
    std::vector<ContactEvent> stays_, exits_;
};

}  // namespace engine
