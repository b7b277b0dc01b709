// engine/script/routine.h
// Timed routines: C++20 coroutines started by a component (Component::StartRoutine).
//   engine::Routine MissionAI::TaskCompleted() { allow = false; co_await engine::Seconds(3); ... }
// Waits: NextFrame(), Seconds(t) (game time), RealSeconds(t), Until(pred), EndOfFrame(), and
// another Routine (runs it to its end, then goes on). Anything with `bool isDone() const`
// (an HTTP request, a background scene load) can be awaited through WaitFor(op).
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/component_pool.h"

namespace engine {

enum class WaitKind : std::uint8_t { NextFrame, GameTime, RealTime, Until, EndOfFrame };

struct Wait;

namespace detail {
// The part of the scheduler (engine/script/scheduler.h) that a wait for the next frame
// touches, here so that such a wait, the commonest, is a few inlined stores in the routine
// rather than a call.
struct RoutineSlots {
    static constexpr std::uint8_t kRunning = 1, kStopRequested = 2, kWaiting = 4;
    // What a resume reads of one running routine.
    struct Hot {
        std::coroutine_handle<> resumeAt;
        std::uint32_t serial = 0;   // 0: a free slot
        // kWaiting: suspended at one of our waits; a resume after which it is not set again
        // means the routine has ended.
        std::uint8_t state = 0;
    };
    // A routine (or schedule) waiting in a list; one stopped meanwhile no longer matches its
    // slot's serial and is passed over.
    struct Entry {
        std::uint32_t slot, serial;
    };
    // A list of entries that grows out of line, so adding one stays a few instructions.
    struct EntryList {
        std::unique_ptr<Entry[]> items;
        std::uint32_t count = 0, capacity = 0;
        void push(Entry e) {
            if (count == capacity) grow();
            items[count++] = e;
        }
        const Entry* begin() const { return items.get(); }
        const Entry* end() const { return items.get() + count; }
        bool empty() const { return count == 0; }
        void clear() { count = 0; }
        void grow();
    };

    std::vector<Hot> hot{1};   // by slot; slot 0 unused
    EntryList nextFrame[2];    // by the parity of the frame the wait began in
    std::uint32_t parity = 0;  // of the current frame's number
    // Exceptions on their way out of a routine chain, by slot (rare, so kept out of frames).
    std::vector<std::pair<std::uint32_t, std::exception_ptr>> errors;

    void fail(std::uint32_t slot, std::exception_ptr e);
    std::exception_ptr takeError(std::uint32_t slot);

    void waitNextFrame(std::uint32_t slot, std::coroutine_handle<> at) {
        Hot& h = hot[slot];
        h.resumeAt = at;
        h.state |= kWaiting;
        nextFrame[parity].push({slot, h.serial});
    }
};
// The world's scheduler (one world at a time); its routines' waits reach it through this.
extern RoutineSlots* g_routines;
// Every other wait: Scheduler::suspend.
void suspend(RoutineSlots& scheduler, std::uint32_t slot, Wait& wait, std::coroutine_handle<> at);
}  // namespace detail

class Routine {
public:
    struct promise_type;
    using handle_type = std::coroutine_handle<promise_type>;

    // Kept small, as every frame holds one: the scheduler is the world's, and an exception
    // goes to the scheduler (RoutineSlots::fail) for the awaiting routine or the scheduler
    // to pick up.
    struct promise_type {
        std::uint32_t slot = 0;                 // the scheduler record of the outermost routine
        std::coroutine_handle<> continuation;   // the routine awaiting this one, if nested

        // Frames of routines started together sit together, like their components.
        static void* operator new(std::size_t bytes) { return detail::allocatePooled(bytes); }
        static void operator delete(void* p, std::size_t bytes) noexcept { detail::freePooled(p, bytes); }

        Routine get_return_object() { return Routine(handle_type::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct Final {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(handle_type h) noexcept {
                auto c = h.promise().continuation;
                return c ? c : std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        Final final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { detail::g_routines->fail(slot, std::current_exception()); }
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Routine() { reset(); }

    bool done() const { return !h_ || h_.done(); }
    handle_type handle() const { return h_; }

    struct Nested {
        handle_type child;
        bool await_ready() { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(handle_type parent) {
            child.promise().slot = parent.promise().slot;
            child.promise().continuation = parent;
            return child;
        }
        void await_resume() {
            if (!child || detail::g_routines->errors.empty()) return;
            if (std::exception_ptr e = detail::g_routines->takeError(child.promise().slot)) std::rethrow_exception(e);
        }
    };
    Nested operator co_await() && { return Nested{h_}; }

private:
    explicit Routine(handle_type h) : h_(h) {}
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    handle_type h_;
};

// A routine's frame holds the wait it is suspended at, so a wait is kept to 16 bytes: the
// condition of an Until wait lives on the heap, in place of the seconds it does not use.
struct Wait {
    WaitKind kind;

    Wait(WaitKind k, double t) : kind(k), seconds_(t) {}
    explicit Wait(std::function<bool()> pred)
        : kind(WaitKind::Until), until_(new std::function<bool()>(std::move(pred))) {}
    Wait(Wait&& o) noexcept : kind(o.kind) {
        if (kind == WaitKind::Until) until_ = std::exchange(o.until_, nullptr);
        else seconds_ = o.seconds_;
    }
    Wait& operator=(Wait&&) = delete;
    ~Wait() {
        if (kind == WaitKind::Until) delete until_;
    }

    double seconds() const { return kind == WaitKind::Until ? 0 : seconds_; }
    // An Until wait's condition, once.
    std::unique_ptr<std::function<bool()>> takeCondition() {
        if (kind != WaitKind::Until) return nullptr;
        return std::unique_ptr<std::function<bool()>>(std::exchange(until_, nullptr));
    }

    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::handle_type h) {
        const std::uint32_t slot = h.promise().slot;
        if (kind == WaitKind::NextFrame) detail::g_routines->waitNextFrame(slot, h);
        else detail::suspend(*detail::g_routines, slot, *this, h);
    }
    void await_resume() const noexcept {}

private:
    union {
        double seconds_;
        std::function<bool()>* until_;
    };
};

inline Wait NextFrame() { return {WaitKind::NextFrame, 0}; }
// Game time; stands still while the time scale is 0. Seconds(0) is the next frame.
inline Wait Seconds(double t) { return {WaitKind::GameTime, t}; }
// Unscaled time; goes on while the game is paused.
inline Wait RealSeconds(double t) { return {WaitKind::RealTime, t}; }
// Checked once a frame, from the next frame on.
inline Wait Until(std::function<bool()> pred) { return Wait(std::move(pred)); }
inline Wait EndOfFrame() { return {WaitKind::EndOfFrame, 0}; }

template <class Op>
Wait WaitFor(const Op& op) {
    return Until([&op] { return op.isDone(); });
}

}  // namespace engine
