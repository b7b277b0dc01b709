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
#include <exception>
#include <functional>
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

// Getter/setter pair of a Float or Vec2 tween; only the member matching the channel is set.
struct TweenAccessors {
    std::function<float()> getFloat;
    std::function<void(float)> setFloat;
    std::function<glm::vec2()> getVec2;
    std::function<void(glm::vec2)> setVec2;
};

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

    // Hot data, walked every frame.
    struct Record {
        Handle target;
        Handle owner;              // the scene object that kill() matches
        std::uint32_t serial = 0;  // 0: a free slot
        TweenChannel channel = TweenChannel::Float;
        Ease ease = Ease::OutQuad;
        bool unscaled = false;
        bool started = false;
        bool dead = false;
        std::int32_t playsLeft = 1;   // negative: forever
        float duration = 0;
        float delay = 0;
        double elapsed = 0;           // in the delay before the start, in the current play after
        std::uint64_t createdFrame = 0;
        glm::vec3 from{0}, to{0};
    };
    // Cold data: set once at creation, read at the start, on completion, by Float/Vec2.
    struct Callbacks {
        TweenAccessors accessors;
        std::function<void()> onStart;
        std::function<void()> onComplete;
    };

    Record* live(std::uint32_t slot, std::uint32_t serial);
    // Marks a tween over; its slot goes back to the pool at the end of the next pass.
    void end(Record& r) {
        r.dead = true;
        sweep_ = true;
    }
    // Advances one tween; false when it is over and its slot can go back to the pool.
    bool step(std::uint32_t slot, double dt);
    void begin(Record& r, Object& target, const Callbacks& cb);
    void apply(const Record& r, Object& target, const Callbacks& cb, float fraction);
    void release(std::uint32_t slot);
    // Runs a once-only callback; an exception becomes one error line naming the target.
    void invoke(std::uint32_t slot, std::function<void()>& stored, const char* what);
    void report(std::uint32_t slot, const char* what, std::exception_ptr e);

    World& world_;
    int hook_ = 0;
    std::vector<Record> records_;
    std::vector<Callbacks> callbacks_;
    std::vector<std::uint32_t> active_;   // slots in creation order
    std::vector<std::uint32_t> free_;
    std::uint32_t nextSerial_ = 1;
    bool sweep_ = false;   // some tween ended since the last pass compacted active_
};

}  // namespace engine
