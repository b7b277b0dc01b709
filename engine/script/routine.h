// engine/script/routine.h
// Timed routines: C++20 coroutines started by a component (Component::StartRoutine).
//   engine::Routine MissionAI::TaskCompleted() { allow = false; co_await engine::Seconds(3); ... }
// Waits: NextFrame(), Seconds(t) (game time), RealSeconds(t), Until(pred), EndOfFrame(), and
// another Routine (runs it to its end, then goes on). Anything with `bool isDone() const`
// (an HTTP request, a background scene load) can be awaited through WaitFor(op). Nothing
// else can be awaited: a routine suspended anywhere else would never be resumed.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/component_pool.h"
#include "engine/script/slot_list.h"

namespace engine {

enum class WaitKind : std::uint8_t { NextFrame, GameTime, RealTime, Until, EndOfFrame };

struct Wait;
struct NextFrameWait;

class Routine {
public:
    struct promise_type;
    using handle_type = std::coroutine_handle<promise_type>;
    struct Nested;
    // How a routine awaits a Wait: by reference, so the wait is not copied into the frame
    // again.
    struct WaitRef {
        Wait& wait;
        bool await_ready() const noexcept { return false; }
        void await_suspend(handle_type h);
        void await_resume() const noexcept {}
    };

    // Kept small, as every frame holds one: the scheduler is the world's, and an exception
    // goes to the scheduler (RoutineSlots::fail) for the awaiting routine or the scheduler
    // to pick up.
    struct promise_type {
        // waitAt while the routine runs, and while it waits in one of the scheduler's lists
        // by slot (timed, conditions, end of frame).
        static constexpr std::uint32_t kRunning = 0xFFFFFFFF, kElsewhere = 0xFFFFFFFE;

        std::uint32_t slot = 0;   // the scheduler record of the outermost routine
        // kRunning, kElsewhere, or its place in a next-frame list: index << 1 | the list.
        std::uint32_t waitAt = kRunning;
        handle_type continuation;   // the routine awaiting this one, if nested

        // Frames of routines started together sit together, like their components.
        static void* operator new(std::size_t bytes) { return detail::allocatePooled(bytes); }
        static void operator delete(void* p, std::size_t bytes) noexcept { detail::freePooled(p, bytes); }

        Routine get_return_object() { return Routine(handle_type::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct Final {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(handle_type h) noexcept;
            void await_resume() noexcept {}
        };
        Final final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        // A temporary wait lives to the end of the co_await, past the suspension.
        WaitRef await_transform(Wait& w) noexcept { return {w}; }
        WaitRef await_transform(Wait&& w) noexcept { return {w}; }
        NextFrameWait await_transform(NextFrameWait w) noexcept;
        Nested await_transform(Routine&& r) noexcept;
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
        std::coroutine_handle<> await_suspend(handle_type parent);
        void await_resume();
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

namespace detail {
// The part of the scheduler (engine/script/scheduler.h) that a wait for the next frame
// touches, here so that such a wait, the commonest, is a few inlined stores in the routine
// rather than a call.
struct RoutineSlots {
    // What the scheduler keeps of one running routine beside its frame.
    struct Hot {
        Routine::handle_type inner;   // the innermost routine of its chain: the one to resume
        std::uint32_t serial = 0;     // 0: a free slot
    };
    using Entry = SlotEntry;
    template <class T>
    using List = SlotList<T>;

    std::vector<Hot> hot{1};   // by slot; slot 0 unused
    // Routines waiting for the next frame, by the parity of the frame the wait began in. A
    // routine stopped while it waits here leaves a null in its place (promise_type::waitAt),
    // so a frame resumes the list's handles as they stand, with nothing to look up.
    List<Routine::handle_type> nextFrame[2];
    std::uint32_t parity = 0;   // of the current frame's number
    // Routines asked to stop while they ran: each ends once it has suspended.
    std::vector<Entry> stops;
    // Exceptions on their way out of a routine chain, by slot (rare, so kept out of frames).
    std::vector<std::pair<std::uint32_t, std::exception_ptr>> errors;

    void fail(std::uint32_t slot, std::exception_ptr e);
    std::exception_ptr takeError(std::uint32_t slot);

    void waitNextFrame(Routine::handle_type at) {
        List<Routine::handle_type>& list = nextFrame[parity];
        at.promise().waitAt = list.count << 1 | parity;
        list.push(at);
    }
};
// The world's scheduler (one world at a time); its routines' waits reach it through this.
extern RoutineSlots* g_routines;
// Every other wait: Scheduler::suspend.
void suspend(RoutineSlots& scheduler, std::uint32_t slot, Wait& wait, Routine::handle_type at);
// The outermost routine of a chain has returned (or thrown): Scheduler::finish.
void routineEnded(std::uint32_t slot);
}  // namespace detail

inline std::coroutine_handle<> Routine::promise_type::Final::await_suspend(handle_type h) noexcept {
    promise_type& p = h.promise();
    if (p.continuation) {
        detail::g_routines->hot[p.slot].inner = p.continuation;
        return p.continuation;
    }
    detail::routineEnded(p.slot);   // destroys this frame: nothing of it is touched after
    return std::noop_coroutine();
}

inline void Routine::promise_type::unhandled_exception() { detail::g_routines->fail(slot, std::current_exception()); }

inline Routine::Nested Routine::promise_type::await_transform(Routine&& r) noexcept { return std::move(r).operator co_await(); }

inline std::coroutine_handle<> Routine::Nested::await_suspend(handle_type parent) {
    const std::uint32_t slot = parent.promise().slot;
    child.promise().slot = slot;
    child.promise().continuation = parent;
    detail::g_routines->hot[slot].inner = child;
    return child;
}

inline void Routine::Nested::await_resume() {
    if (!child || detail::g_routines->errors.empty()) return;
    if (std::exception_ptr e = detail::g_routines->takeError(child.promise().slot)) std::rethrow_exception(e);
}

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

private:
    union {
        double seconds_;
        std::function<bool()>* until_;
    };
};

inline void Routine::WaitRef::await_suspend(handle_type h) {
    if (wait.kind == WaitKind::NextFrame) detail::g_routines->waitNextFrame(h);
    else detail::suspend(*detail::g_routines, h.promise().slot, wait, h);
}

// The wait for the next frame, the commonest, is a type of its own that holds nothing: awaited
// as it is, it adds nothing to the routine's frame (a Wait and the reference to it add 24
// bytes), and it is a few inlined stores. It becomes a Wait where one is asked for.
struct NextFrameWait {
    operator Wait() const { return {WaitKind::NextFrame, 0}; }
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::handle_type h) const noexcept { detail::g_routines->waitNextFrame(h); }
    void await_resume() const noexcept {}
};
inline NextFrameWait Routine::promise_type::await_transform(NextFrameWait w) noexcept { return w; }

inline NextFrameWait NextFrame() { return {}; }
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
