// engine/tween/tween_handle.cpp
#include "engine/tween/tween_handle.h"

#include "engine/tween/tweens.h"

namespace engine {

// Sets up or ends one tween through its slot and serial, which live() checks on each call, so an
// empty handle or one whose tween is over does nothing. Settings go straight into the owner's
// pools, where the tween pass reads them later, and each setter returns the handle for chaining.
TweenHandle& TweenHandle::setDelay(float seconds) {
    if (owner_ && owner_->live(slot_, serial_)) owner_->cold_[slot_].delay = seconds > 0 ? seconds : 0;
    return *this;
}

TweenHandle& TweenHandle::setEase(Ease ease) {
    if (auto* r = owner_ ? owner_->live(slot_, serial_) : nullptr) r->ease = ease;
    return *this;
}

TweenHandle& TweenHandle::setLoops(int plays) {
    // Any negative count is stored as -1, which step() never counts down.
    if (owner_ && owner_->live(slot_, serial_)) owner_->cold_[slot_].playsLeft = plays == 0 ? 1 : (plays < 0 ? -1 : plays);
    return *this;
}

TweenHandle& TweenHandle::setUnscaled(bool on) {
    if (auto* r = owner_ ? owner_->live(slot_, serial_) : nullptr) {
        if (on) r->flags |= Tweens::kUnscaled;
        else r->flags &= static_cast<std::uint8_t>(~Tweens::kUnscaled);
    }
    return *this;
}

TweenHandle& TweenHandle::onStart(std::function<void()> f) {
    if (owner_ && owner_->live(slot_, serial_)) owner_->cold_[slot_].onStart = std::move(f);
    return *this;
}

TweenHandle& TweenHandle::onComplete(std::function<void()> f) {
    if (owner_ && owner_->live(slot_, serial_)) owner_->cold_[slot_].onComplete = std::move(f);
    return *this;
}

bool TweenHandle::isAlive() const { return owner_ && owner_->live(slot_, serial_); }

void TweenHandle::kill() {
    // onComplete is run by step() alone, so a tween ended here does not call it.
    if (auto* r = owner_ ? owner_->live(slot_, serial_) : nullptr) owner_->end(*r);
}

}  // namespace engine
