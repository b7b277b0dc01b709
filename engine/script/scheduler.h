// engine/script/scheduler.h
// Runs the world's timed routines and by-name schedules. One per World.
// Waits count from the end of the frame that started them: nothing resumes in the frame
// it began waiting, and a game-time wait resumes in the first frame at which its time has
// passed. In a frame, due routines resume first, then due schedules fire.
// Each component's routines and schedules are chained through their records, so stopping
// or dropping them costs what that component has, not what the whole world has.
#pragma once

#include <cstdint>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/script/routine.h"

namespace engine {

class World;
struct OpInfo;

class Scheduler {
public:
    explicit Scheduler(World& world) : world_(world) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    RoutineId start(Component& owner, Routine routine, std::source_location where);
    void stop(RoutineId id);
    void stopAll(Component& owner);

    bool schedule(Component& owner, std::string_view op, double seconds);
    void cancel(Component& owner, std::string_view op);
    bool isScheduled(const Component& owner, std::string_view op) const;
    void dropSchedules(Component& owner);

    // Frame phases, called by the World.
    void runDue();
    void runEndOfFrame();

    std::size_t runningCount() const { return running_; }
    std::size_t scheduleCount() const { return scheduled_; }

    // Called from Wait::await_suspend.
    void suspend(std::uint32_t slot, Wait&& wait, std::coroutine_handle<> resumeAt);

private:
    struct Record {
        Routine root;
        Component* owner = nullptr;
        Handle ownerHandle;
        std::source_location where;
        std::uint32_t serial = 0;     // 0: free slot
        WaitKind kind = WaitKind::NextFrame;
        double due = 0;
        std::function<bool()> until;
        std::coroutine_handle<> resumeAt;
        std::uint64_t frame = 0;       // the frame in which the wait began
        bool running = false;
        bool stopRequested = false;
        std::uint32_t nextOfOwner = 0;   // the owner's next routine; 0 ends its chain
    };
    struct Entry {
        Component* owner = nullptr;
        Handle ownerHandle;
        const OpInfo* op = nullptr;
        double due = 0;
        std::uint64_t frame = 0;
        bool live = false;
        std::uint32_t nextOfOwner = 0;   // the owner's next schedule slot + 1; 0 ends its chain
    };

    void resume(std::uint32_t slot);
    void finish(std::uint32_t slot);
    void unlinkRoutine(Component& owner, std::uint32_t slot);
    void release(std::uint32_t slot);   // a schedule entry: off its owner's chain, back to the free list
    bool due(const Record& r) const;

    World& world_;
    std::vector<Record> records_{1};   // slot 0 unused
    std::vector<std::uint32_t> free_;
    std::vector<Entry> schedules_;
    std::vector<std::uint32_t> freeSchedules_;
    std::uint32_t nextSerial_ = 1;
    std::size_t running_ = 0;
    std::size_t scheduled_ = 0;
};

}  // namespace engine
