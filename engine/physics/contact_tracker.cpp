// engine/physics/contact_tracker.cpp
#include "engine/physics/contact_tracker.h"

#include <algorithm>
#include <tuple>

namespace engine {
namespace {

// Epochs are left out, so a collider that left and came back still lines up with its old contact
// in the merge below.
auto serials(const ContactPair& p) { return std::tuple(p.a.serial, p.b.serial); }

bool sameEpochs(const ContactPair& x, const ContactPair& y) {
    return x.a.epoch == y.a.epoch && x.b.epoch == y.b.epoch;
}

}  // namespace

void ContactTracker::update(std::vector<ContactPair>& now,
                            const std::function<bool(const ColliderKey&)>& stillInWorld,
                            std::vector<ContactEvent>& out) {
    auto before = [](const ContactPair& x, const ContactPair& y) { return serials(x) < serials(y); };
    auto same = [](const ContactPair& x, const ContactPair& y) { return serials(x) == serials(y); };
    std::sort(now.begin(), now.end(), before);
    // unique drops only neighbours, so it needs the sort first; a pair listed twice would
    // otherwise yield two events.
    now.erase(std::unique(now.begin(), now.end(), same), now.end());

    stays_.clear();
    exits_.clear();
    auto lost = [&](const ContactPair& was) {
        if (stillInWorld(was.a) && stillInWorld(was.b)) exits_.push_back({ContactPhase::Exit, was.a, was.b});
    };
    std::size_t i = 0, j = 0;
    // Merges two sorted lists. With unchanged epochs and all colliders present, old (1,2), (1,5)
    // against new (1,2), (3,4) gives a stay, an exit for (1,5) and an enter for (3,4).
    while (i < contacts_.size() || j < now.size()) {
        if (j == now.size() || (i < contacts_.size() && serials(contacts_[i]) < serials(now[j]))) {
            lost(contacts_[i++]);
        } else if (i == contacts_.size() || serials(now[j]) < serials(contacts_[i])) {
            out.push_back({ContactPhase::Enter, now[j].a, now[j].b});
            ++j;
        } else {
            // The same two colliders; if either left and came back, the old contact ended
            // unseen and this one is new.
            if (sameEpochs(contacts_[i], now[j])) stays_.push_back({ContactPhase::Stay, now[j].a, now[j].b});
            else out.push_back({ContactPhase::Enter, now[j].a, now[j].b});
            ++i;
            ++j;
        }
    }
    out.insert(out.end(), stays_.begin(), stays_.end());
    out.insert(out.end(), exits_.begin(), exits_.end());
    // The caller gets last step's pairs back in now, as spare storage, and has to clear them
    // before collecting the next set.
    contacts_.swap(now);
}

}  // namespace engine
