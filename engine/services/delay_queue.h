// engine/services/delay_queue.h
// Callbacks due after some seconds of unscaled time, run from a FrameStart hook: the
// stand-in services deliver their events through it, so an event never arrives inside the
// call that caused it and keeps coming while the game is paused.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class World;

// Usage contract:
// - after(t, f) runs f in the first frame whose unscaled time has reached now + t, and
//   never in the frame (or hook pass) in which it was queued: after(0, f) is the next frame.
// - Callbacks due in the same frame run in the order of their due times, then of queuing.
//   One that throws is logged and the others still run.
// - Callbacks still pending when the queue goes are dropped unrun.
class DelayQueue {
public:
    explicit DelayQueue(World& world);
    ~DelayQueue();
    DelayQueue(const DelayQueue&) = delete;
    DelayQueue& operator=(const DelayQueue&) = delete;

    void after(double seconds, std::function<void()> f);
    std::size_t pending() const { return entries_.size(); }

private:
    struct Entry {
        double due;
        std::uint64_t frame;   // queued in this frame; runs only in a later one
        std::uint64_t order;
        std::function<void()> f;
    };
    void run();

    World& world_;
    int hook_ = 0;
    std::vector<Entry> entries_;
    std::vector<Entry> ready_;   // kept between frames so that a quiet frame allocates nothing
    std::uint64_t nextOrder_ = 0;
};

}  // namespace engine
