// engine/tween/tween_handle.h
// A handle to one running tween, for setting it up fluently right after creation:
//   tween::moveLocal(obj, {0, 2, 0}, 1.5f).setDelay(0.5f).setEase(Ease::OutBounce).onComplete(f);
// Once the tween is over (completed, killed, target destroyed) every call is a no-op. A
// handle is valid while the world that made it lives.
// Delay, ease, loops and time base are read when the tween gets to them, so set them
// before the first tween pass after creation.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/tween/ease.h"

namespace engine {

class Tweens;

class TweenHandle {
public:
    TweenHandle() = default;

    // Seconds before the start (default 0); counted in the tween's own time base.
    TweenHandle& setDelay(float seconds);
    // Default: Ease::OutQuad.
    TweenHandle& setEase(Ease ease);
    // Plays in all (default 1; 0 counts as 1); negative: forever. Each play restarts from
    // the value captured at the start; the delay comes only before the first.
    TweenHandle& setLoops(int plays);
    // Real frame time instead of game time: runs at time scale 0.
    TweenHandle& setUnscaled(bool on = true);
    // Runs once, when the delay is over and the start value has just been captured.
    TweenHandle& onStart(std::function<void()> f);
    // Runs once, after the last play, with the end value already set.
    TweenHandle& onComplete(std::function<void()> f);

    bool isAlive() const;
    // Ends this tween alone, without completing it.
    void kill();

private:
    friend class Tweens;
    TweenHandle(Tweens* owner, std::uint32_t slot, std::uint32_t serial) : owner_(owner), slot_(slot), serial_(serial) {}

    Tweens* owner_ = nullptr;
    std::uint32_t slot_ = 0;
    std::uint32_t serial_ = 0;
};

}  // namespace engine
