// engine/script/schedule_slots.h
// The part of the scheduler (engine/script/scheduler.h) that an operation scheduling itself
// again for the next frame as it fires touches. That is the commonest schedule, so it is
// taken back here in a few instructions inlined into Component::Schedule, with no call and,
// for a name written in the call, a name check of one or two compares.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/script/slot_list.h"

namespace engine {
class Component;

namespace detail {
template <class T>
T loadWord(const char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Two runs of n bytes (2 <= n <= 2 * sizeof(T)) compared as one word from each end; the
// words overlap when n is short, and no byte beyond either run is read.
template <class T>
bool sameEnds(const char* p, const char* q, std::size_t n) {
    return ((loadWord<T>(p) ^ loadWord<T>(q)) | (loadWord<T>(p + n - sizeof(T)) ^ loadWord<T>(q + n - sizeof(T)))) == 0;
}

// Names of operations are short: compared a word at a time, without a library call. The
// length is taken from `asked`, the caller's name, so that a name written in the call
// compares in one or two instructions once inlined.
inline bool sameName(std::string_view known, std::string_view asked) {
    const std::size_t n = asked.size();
    if (n != known.size()) return false;
    if (n > 16) return known == asked;
    const char *p = known.data(), *q = asked.data();
    if (n >= 8) return sameEnds<std::uint64_t>(p, q, n);
    if (n >= 4) return sameEnds<std::uint32_t>(p, q, n);
    if (n >= 2) return sameEnds<std::uint16_t>(p, q, n);
    return n == 0 || *p == *q;
}

struct ScheduleSlots {
    // The schedule firing now, while its operation may take its record back: its owner is
    // null when nothing fires, once the record was taken back and once it was dropped. The
    // record stays pending as it fires, with its serial; a take-back for the next frame keeps
    // both its serial and its due time (already passed, so it is due in the next frame
    // again), so only the entry is written.
    const Component* firingOwner = nullptr;
    const std::string* firingName = nullptr;   // its operation's
    SlotEntry firing{};
    // New schedules, by the parity of the frame they were made in: those of the last frame
    // are due or go to the time queue in this one.
    SlotList<SlotEntry> freshSchedules[2];
    std::uint32_t scheduleParity = 0;

    // True when `op` on `owner`, for the next frame, was the firing schedule, now taken
    // back; false leaves the call to Scheduler::schedule.
    bool takeBack(const Component& owner, std::string_view op, double seconds) {
        if (&owner != firingOwner || seconds > 0 || !sameName(*firingName, op)) return false;   // NaN counts as 0
        SlotList<SlotEntry>& fresh = freshSchedules[scheduleParity];
        if (fresh.count == fresh.capacity) return false;
        fresh.items[fresh.count++] = firing;
        firingOwner = nullptr;
        return true;
    }
};
// The world's scheduler (one world at a time), as Component::Schedule reaches it.
extern ScheduleSlots* g_schedules;
}  // namespace detail
}  // namespace engine
