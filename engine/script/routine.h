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
#include <utility>

namespace engine {

class Scheduler;

enum class WaitKind : std::uint8_t { NextFrame, GameTime, RealTime, Until, EndOfFrame };

struct Wait;

class Routine {
public:
    struct promise_type;
    using handle_type = std::coroutine_handle<promise_type>;

    struct promise_type {
        Scheduler* scheduler = nullptr;
        std::uint32_t slot = 0;                 // the scheduler record of the outermost routine
        std::coroutine_handle<> continuation;   // the routine awaiting this one, if nested
        std::exception_ptr exception;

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
        void unhandled_exception() { exception = std::current_exception(); }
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
            child.promise().scheduler = parent.promise().scheduler;
            child.promise().slot = parent.promise().slot;
            child.promise().continuation = parent;
            return child;
        }
        void await_resume() {
            if (child && child.promise().exception) std::rethrow_exception(child.promise().exception);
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

struct Wait {
    WaitKind kind;
    double seconds = 0;
    std::function<bool()> until = nullptr;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::handle_type h);
    void await_resume() const noexcept {}
};

inline Wait NextFrame() { return {WaitKind::NextFrame, 0, {}}; }
// Game time; stands still while the time scale is 0. Seconds(0) is the next frame.
inline Wait Seconds(double t) { return {WaitKind::GameTime, t, {}}; }
// Unscaled time; goes on while the game is paused.
inline Wait RealSeconds(double t) { return {WaitKind::RealTime, t, {}}; }
// Checked once a frame, from the next frame on.
inline Wait Until(std::function<bool()> pred) { return {WaitKind::Until, 0, std::move(pred)}; }
inline Wait EndOfFrame() { return {WaitKind::EndOfFrame, 0, {}}; }

template <class Op>
Wait WaitFor(const Op& op) {
    return Until([&op] { return op.isDone(); });
}

}  // namespace engine
