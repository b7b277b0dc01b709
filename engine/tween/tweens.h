// engine/tween/tweens.h
// The tweening layer's world service: a pool of running tweens, advanced once a frame in
// the Tweens phase. Game-time tweens advance by deltaTime (so they and their delays stand
// still at time scale 0), unscaled ones by unscaledDeltaTime.
//
// A tween's life: created (it gets its first update in the first tween pass after it was
// created, and time counts from the end of that frame) -> delay -> start (the start value
// is captured and onStart runs) -> n plays, each from the captured start value -> end
// value set, onComplete runs once, the record goes back to the pool. A tween whose target
// is destroyed, or that is killed, just goes: no callbacks, values stay where they are.
// Steady-state updates allocate nothing.
#pragma once

#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/world.h"
#include "engine/tween/ease.h"

namespace engine {

class TweenHandle;

// What a tween writes. The transform channels act on a Transform target; Float and Vec2
// go through the accessors given at creation.
enum class TweenChannel : std::uint8_t {
    Position, PositionX, PositionY, PositionZ,
    LocalPosition, LocalPositionX, LocalPositionY, LocalPositionZ,
    Rotation, LocalRotation,   // Euler degrees, by the shortest way
    LocalScale,
    Float, Vec2,
};

// The setter of a Float or Vec2 tween, in 16 bytes: a plain function, and the callable
// itself when it is small and trivially copyable (a lambda capturing a pointer to the
// widget, which is what tweens of a field are), else a pointer to it on the heap. A frame
// calls it for every running tween, so it sits in the tween's record.
struct TweenSetter {
    void (*call)(void* state, float x, float y) = nullptr;   // Float: x; Vec2: (x, y)
    alignas(void*) unsigned char state[8]{};
};

// Getter and setter of a Float or Vec2 tween; only the getter matching the channel is set.
struct TweenAccessors {
    std::function<float()> getFloat;
    std::function<glm::vec2()> getVec2;
    TweenSetter set;
    std::shared_ptr<void> setterStorage;   // holds a setter too large to keep in place

    // V is float or glm::vec2: what the setter takes.
    template <class V, class F>
    void setSetter(F f);
};

template <class V, class F>
void TweenAccessors::setSetter(F f) {
    using Fn = std::decay_t<F>;
    constexpr bool inPlace = sizeof(Fn) <= sizeof(TweenSetter::state) && alignof(Fn) <= alignof(void*) &&
                             std::is_trivially_copyable_v<Fn>;
    if constexpr (std::is_same_v<Fn, std::nullptr_t>) {
        return;
    } else if constexpr (inPlace) {
        if constexpr (std::is_pointer_v<Fn>)
            if (!f) return;
        ::new (static_cast<void*>(set.state)) Fn(std::move(f));
        set.call = [](void* state, float x, float y) {
            Fn& fn = *std::launder(reinterpret_cast<Fn*>(state));
            if constexpr (std::is_same_v<V, float>) fn(x);
            else fn(glm::vec2(x, y));
        };
    } else {
        if constexpr (std::is_constructible_v<bool, const Fn&>)
            if (!f) return;   // an empty std::function or a null function pointer
        auto held = std::make_shared<Fn>(std::move(f));
        Fn* raw = held.get();
        setterStorage = std::move(held);
        std::memcpy(set.state, &raw, sizeof raw);
        set.call = [](void* state, float x, float y) {
            Fn* fn;
            std::memcpy(&fn, state, sizeof fn);
            if constexpr (std::is_same_v<V, float>) (*fn)(x);
            else (*fn)(glm::vec2(x, y));
        };
    }
}

class Tweens final : public Service {
public:
    explicit Tweens(World& world);
    ~Tweens() override;
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;

    // A new tween of `target` (a Transform for the transform channels; any object for
    // Float/Vec2, whose accessors must only touch what that object owns). `to` holds the
    // end value in its first one, two or three components. Defaults: out-quad, no delay,
    // one play, game time.
    TweenHandle add(Object& target, TweenChannel channel, glm::vec3 to, float seconds, TweenAccessors accessors = {});

    // Kills every tween of the scene object that `target` is or belongs to (its transform,
    // its components, itself): nothing completes, no callbacks, values stay.
    void kill(Object& target);
    bool isTweening(Object& target) const;
    // Running tweens (killed ones not counted).
    std::size_t count() const;

    // One tween pass; the Tweens hook calls it with the frame's clocks.
    void update(double deltaTime, double unscaledDeltaTime);

private:
    friend class TweenHandle;

    static constexpr std::uint8_t kUnscaled = 1, kStarted = 2, kDead = 4;
    // What a frame's pass reads of a running tween, in one cache line. The target is kept as
    // a pointer, checked against its handle (in Cold) only when some object has gone since
    // the last check, so a pass reads no handle rows in a scene where nothing is destroyed.
    struct alignas(64) Record {
        Object* target = nullptr;
        double elapsed = 0;           // in the delay before the start, in the current play after
        float duration = 0;
        TweenChannel channel = TweenChannel::Float;
        Ease ease = Ease::OutQuad;
        std::uint8_t flags = 0;       // kUnscaled, kStarted, kDead
        glm::vec3 from{0}, to{0};
        TweenSetter set;              // Float and Vec2
    };
    static_assert(sizeof(Record) == 64);
    // The rest: set once at creation, read at the start, at a wrap, on completion, by handles.
    struct Cold {
        std::uint32_t serial = 0;     // 0: a free slot
        Handle target;
        Handle owner;                 // the scene object that kill() matches
        std::int32_t playsLeft = 1;   // negative: forever
        float delay = 0;
        std::uint64_t createdFrame = 0;
        TweenAccessors accessors;
        std::function<void()> onStart;
        std::function<void()> onComplete;
    };

    Record* live(std::uint32_t slot, std::uint32_t serial);
    // The tween's target, or nullptr once it has gone.
    Object* target(std::uint32_t slot) {
        Record& r = records_[slot];
        if (Object::removals() != checkedRemovals_) r.target = Object::resolve(cold_[slot].target);
        return r.target;
    }
    // Marks a tween over; its slot goes back to the pool at the end of the next pass.
    void end(Record& r) {
        r.flags |= kDead;
        sweep_ = true;
    }
    // Advances one tween; false when it is over and its slot can go back to the pool.
    bool step(std::uint32_t slot, double dt);
    void begin(Record& r, Object& target, const Cold& c);
    static void apply(Record& r, Object& target, float fraction);
    void release(std::uint32_t slot);
    // Runs a once-only callback; an exception becomes one error line naming the target.
    void invoke(std::uint32_t slot, std::function<void()>& stored, const char* what);
    void report(std::uint32_t slot, const char* what, std::exception_ptr e);

    World& world_;
    int hook_ = 0;
    std::vector<Record> records_;
    std::vector<Cold> cold_;
    std::vector<std::uint32_t> active_;   // slots in creation order
    std::vector<std::uint32_t> free_;
    std::uint32_t nextSerial_ = 1;
    // Object::removals() when every running tween's target pointer was last known to be live.
    std::uint64_t checkedRemovals_ = Object::removals();
    bool sweep_ = false;   // some tween ended since the last pass compacted active_
};

}  // namespace engine
