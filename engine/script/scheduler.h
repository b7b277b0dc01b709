// engine/script/scheduler.h
// Runs the world's timed routines and by-name schedules. One per World.
// Waits count from the end of the frame that started them: nothing resumes in the frame
// it began waiting, and a game-time wait resumes in the first frame at which its time has
// passed. In a frame, due routines resume first, then due schedules fire.
//
// Each kind of wait has its own list, so a frame touches only what can be due: next-frame
// waits (in RoutineSlots, engine/script/routine.h), game-time and real-time waits (each in a
// queue ordered by due time), conditions (checked once a frame each) and end-of-frame waits.
// A wait begun in frame F is held apart until F has ended (by the frame number's parity),
// which is what keeps it from resuming in F. The next-frame lists hold the routines' handles
// themselves, and a routine stopped while in one leaves a null there; the other lists hold
// (slot, serial) pairs, and a routine or schedule that was stopped in the meantime no longer
// matches its slot's serial and is passed over.
// A routine asked to stop while it runs ends once it has suspended, before whatever resumed
// it goes on; one that returns ends at once (from its final suspension).
// Each component's routines and schedules are chained through their records, so stopping
// or dropping them costs what that component has, not what the whole world has.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/reflect/type_registry.h"
#include "engine/script/routine.h"
#include "engine/script/schedule_slots.h"

namespace engine {

class Scheduler : private detail::RoutineSlots, private detail::ScheduleSlots {
public:
    explicit Scheduler(World& world);
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    RoutineId start(Component& owner, Routine routine, std::source_location where);
    void stop(RoutineId id);
    void stopAll(Component& owner);

    // An operation scheduling itself again for the next frame as it fires does not come
    // here: Component::Schedule takes its record back (ScheduleSlots::takeBack).
    bool schedule(Component& owner, std::string_view op, double seconds);
    void cancel(Component& owner, std::string_view op);
    bool isScheduled(const Component& owner, std::string_view op) const;
    void dropSchedules(Component& owner);

    // Frame phases, called by the World.
    void runDue();
    void runEndOfFrame();

    std::size_t runningCount() const { return running_; }
    // What is pending: a schedule firing now counts once its operation has taken it back.
    std::size_t scheduleCount() const { return scheduled_ - (firingOwner != nullptr); }

    // The frame's number changed (World::frame, before anything else runs).
    void beginFrame(std::uint64_t frame) { scheduleParity = parity = static_cast<std::uint32_t>(frame & 1); }

private:
    friend void detail::suspend(RoutineSlots&, std::uint32_t, Wait&, Routine::handle_type);
    friend void detail::routineEnded(std::uint32_t);

    // The rest of a routine's record (hot: RoutineSlots::hot).
    struct Cold {
        Routine root;
        Handle owner;
        std::source_location where;
        std::unique_ptr<std::function<bool()>> until;   // the condition of an Until wait
        std::uint32_t nextOfOwner = 0;   // the owner's next routine; 0 ends its chain
    };
    struct Timed {
        double due;
        std::uint32_t slot, serial;
    };
    // Due times in a min-heap, earliest first; equal times in the order they were made.
    struct TimeQueue {
        std::vector<Timed> heap;
        void push(Timed t);
        Timed pop();
        bool dueBy(double now) const;
    };
    // A component's schedules are dropped before it goes (dropSchedules), so a pending one's
    // owner is always alive. A schedule firing now is not pending, though its record keeps
    // its serial (ScheduleSlots::firing).
    struct Schedule {
        Component* owner = nullptr;   // null: a free slot
        const OpInfo* op = nullptr;
        double due = 0;
        std::uint32_t serial = 0;   // 0: a free slot
        // The owner's next schedule slot + 1 (0 ends its chain); in a free slot, the next
        // free one's.
        std::uint32_t next = 0;
    };

    void suspend(std::uint32_t slot, Wait& wait, Routine::handle_type at);
    // Serials are odd, so that they never wrap around to 0 (which marks no serial).
    std::uint32_t newSerial() { return nextSerial_ += 2; }
    void resume(Routine::handle_type h);
    bool resumable(Entry e) const { return hot[e.slot].serial == e.serial; }
    bool running(std::uint32_t slot) const { return hot[slot].inner.promise().waitAt == Routine::promise_type::kRunning; }
    // Ends the routine now, or once it has suspended if it is running.
    void halt(std::uint32_t slot);
    [[gnu::noinline]] void settleStops();
    void finish(std::uint32_t slot);
    void unlinkRoutine(Component& owner, std::uint32_t slot);
    // Routines whose time has come on one clock: the queue's due ones, then last frame's new
    // waits that are due; the others join the queue.
    void runTimed(TimeQueue& queue, std::vector<Timed>& fresh, double now);
    void runConditions();
    void add(Component& owner, const OpInfo& op, double seconds);
    // A schedule's record pending, due `seconds` from now, with a new serial and its entry
    // in this frame's list.
    void requeue(std::uint32_t slot, double seconds);
    [[gnu::noinline]] void growSchedules();
    void fire(Entry e);
    bool pending(std::uint32_t slot) const {
        return schedules_[slot].serial && !(firingOwner && firing.slot == slot);
    }
    // A schedule off its owner's chain and back to the free list.
    void release(std::uint32_t slot, Component* owner);

    World& world_;
    std::vector<Cold> cold_{1};   // by slot, beside RoutineSlots::hot
    std::vector<std::uint32_t> free_;
    std::vector<Timed> freshGame_[2], freshReal_[2];
    TimeQueue gameTime_, realTime_;
    std::vector<Entry> freshUntil_[2], until_;
    List<Entry> endOfFrame_, endOfFrameRun_;

    std::vector<Schedule> schedules_;
    std::uint32_t freeSchedule_ = 0;   // the first free slot + 1; 0: none
    const TypeInfo* lastType_ = nullptr;   // the operation found by the last look-up
    const OpInfo* lastOp_ = nullptr;
    TimeQueue scheduleTime_;

    std::uint32_t nextSerial_ = 1;   // the last serial given
    std::size_t running_ = 0;
    std::size_t scheduled_ = 0;   // records with a serial, the firing one included
};

}  // namespace engine
