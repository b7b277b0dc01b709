// engine/tween/tweens.cpp
#include "engine/tween/tweens.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/reflect/codec.h"
#include "engine/tween/tween_handle.h"

namespace engine {
namespace {

// Frame times are sums of doubles; the slack keeps a 0.25 s tween at 1/60 s frames from
// ending one frame late through rounding.
constexpr double kSlack = 1e-6;

// Unchecked cast: add() has already refused a target that is no Transform for the channels that
// come here.
Transform& asTransform(Object& o) { return static_cast<Transform&>(o); }

bool isTransformChannel(TweenChannel c) { return c != TweenChannel::Float && c != TweenChannel::Vec2; }

// The change from a to b in degrees, wrapped into -180..180: the shortest way round.
glm::vec3 shortestTurn(glm::vec3 from, glm::vec3 to) {
    glm::vec3 d = to - from;
    for (int i = 0; i < 3; ++i) {
        // fmod keeps the sign and leaves less than a full turn, so one correction is enough. From
        // 350 to 10 the change is -340, which becomes 20. Exactly 180 or -180 stays, so a half
        // turn keeps its direction.
        d[i] = std::fmod(d[i], 360.0f);
        if (d[i] > 180) d[i] -= 360;
        else if (d[i] < -180) d[i] += 360;
    }
    return d;
}

// The default curve inline, the rest through the table of curves.
float easeAt(Ease e, float x) { return e == Ease::OutQuad ? easeOutQuad(std::clamp(x, 0.0f, 1.0f)) : ease(e, x); }

// kill() matches tweens by the scene object that their target is or belongs to.
Handle ownerHandle(Object& target) {
    // A target without a scene object stands for itself, so kill() and isTweening() still find its
    // tweens.
    SceneObject* o = detail::ownerOf(&target);
    return o ? o->handle() : target.handle();
}

}  // namespace

Tweens::Tweens(World& world) : world_(world) {
    // The hook captures `this`, so the service must stay at its address until the destructor
    // removes the hook, and the world must outlive it.
    hook_ = world_.addHook(Phase::Tweens, [this] { update(world_.deltaTime(), world_.unscaledDeltaTime()); });
}

Tweens::~Tweens() { world_.removeHook(hook_); }

// Checks its arguments before touching the pool, so a refused tween leaves nothing behind. The
// start value is not read here but in begin(), once the delay is over.
TweenHandle Tweens::add(Object& target, TweenChannel channel, glm::vec3 to, float seconds, TweenAccessors accessors) {
    if (isTransformChannel(channel) && !dynamic_cast<Transform*>(&target))
        throw std::invalid_argument("a position, rotation or scale tween needs a Transform target");
    if (channel == TweenChannel::Float && !(accessors.getFloat && accessors.set.call))
        throw std::invalid_argument("a float tween needs a getter and a setter");
    if (channel == TweenChannel::Vec2 && !(accessors.getVec2 && accessors.set.call))
        throw std::invalid_argument("a vec2 tween needs a getter and a setter");

    std::uint32_t slot;
    // Released slots are used first. Otherwise records_ and cold_ grow together, because one slot
    // number indexes both; growth can move their elements, so no reference into either may be held
    // across an add().
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(records_.size());
        records_.emplace_back();
        cold_.emplace_back();
    }
    // Serial 0 marks a released slot, so a counter that has come round to 0 moves on to 1.
    if (nextSerial_ == 0) nextSerial_ = 1;
    Record& r = records_[slot];
    // Also clears the kDead flag left by the slot's previous tween.
    r = Record{};
    r.target = &target;
    r.channel = channel;
    // Zero, negative and NaN durations all become 0, and such a tween finishes in the step in
    // which it starts.
    r.duration = seconds > 0 ? seconds : 0;
    r.to = to;
    // Has to be copied before `accessors` is moved into the cold part below.
    r.set = accessors.set;
    Cold& c = cold_[slot];
    c.serial = nextSerial_++;
    c.target = target.handle();
    c.owner = ownerHandle(target);
    c.playsLeft = 1;
    c.delay = 0;
    c.createdFrame = world_.frameCount();
    c.accessors = std::move(accessors);
    active_.push_back(slot);
    return TweenHandle(this, slot, c.serial);
}

void Tweens::kill(Object& target) {
    // Compared by handle, so tweens on the scene object's transform and on its components match
    // alike. end() must leave active_ as it is, since this loop and update() may both be walking
    // it, and must accept a tween that is already dead.
    const Handle owner = ownerHandle(target);
    for (std::uint32_t slot : active_)
        if (cold_[slot].owner == owner) end(records_[slot]);
}

bool Tweens::isTweening(Object& target) const {
    const Handle owner = ownerHandle(target);
    return std::any_of(active_.begin(), active_.end(), [&](std::uint32_t slot) {
        const Record& r = records_[slot];
        // Ended tweens stay in active_ until the next sweep, and a destroyed target goes unnoticed
        // until a pass reaches it, so both are ruled out here.
        return !(r.flags & kDead) && cold_[slot].owner == owner && Object::resolve(cold_[slot].target);
    });
}

std::size_t Tweens::count() const {
    // Leaves out ended tweens but does not look at targets: one whose target is gone counts until
    // a pass ends it.
    return static_cast<std::size_t>(
        std::count_if(active_.begin(), active_.end(), [&](std::uint32_t slot) { return !(records_[slot].flags & kDead); }));
}

// Tells whether a handle still means the tween in its slot. If slot 3 was handed out with serial
// 7, its release sets the serial to 0 and its next use gives a new one, so the old handle gets
// null. The pointer holds only until the pool grows.
Tweens::Record* Tweens::live(std::uint32_t slot, std::uint32_t serial) {
    if (slot >= records_.size()) return nullptr;
    Record& r = records_[slot];
    return cold_[slot].serial == serial && !(r.flags & kDead) ? &r : nullptr;
}

void Tweens::update(double deltaTime, double unscaledDeltaTime) {
    const std::uint64_t frame = world_.frameCount();
    const std::uint64_t removals = Object::removals();
    // Callbacks may add tweens (appended, and updated in this same pass) or kill some.
    for (std::size_t i = 0; i < active_.size(); ++i) {
        // Walked by index, with the size read anew each turn, because an add() from a callback may
        // reallocate active_.
        const std::uint32_t slot = active_[i];
        Record& r = records_[slot];
        if (r.flags & kDead) continue;
        // Stays false if a getter or setter throws, so that tween is reported once and then ended
        // instead of failing every frame.
        bool keep = false;
        try {
            // Most tweens on most frames are in the middle of a play: no start, wrap or end to
            // handle, so they skip the full step (the same arithmetic, in the same order). A
            // started tween was created in an earlier frame, so it advances by the whole frame.
            if (r.flags & kStarted) {
                const double dt = r.flags & kUnscaled ? unscaledDeltaTime : deltaTime;
                Object* const target = this->target(slot);
                // A destroyed target also fails this test and goes to step(), which ends the
                // tween.
                if (r.duration > 0 && r.elapsed + dt + kSlack < r.duration && target) {
                    r.elapsed += dt;
                    const float fraction = easeAt(r.ease, static_cast<float>(r.elapsed / r.duration));
                    // A widget's field, the commonest, without the channel switch.
                    if (r.channel == TweenChannel::Float) r.set.call(r.set.state, glm::mix(r.from.x, r.to.x, fraction), 0);
                    else apply(r, *target, fraction);
                    // Skips the end() below, since `keep` is still false on this path.
                    continue;
                }
                keep = step(slot, dt);
            } else {
                // A tween added during this frame gets no time in its first pass; otherwise it
                // would jump ahead by a frame that had passed before it existed.
                const double dt = cold_[slot].createdFrame == frame ? 0.0 : (r.flags & kUnscaled ? unscaledDeltaTime : deltaTime);
                keep = step(slot, dt);
            }
        } catch (...) {
            report(slot, "tween update", std::current_exception());
        }
        // Looked up again, as a callback in step() may have moved the pool and left `r` dangling.
        if (!keep) end(records_[slot]);
    }
    // Every target was checked in this pass or has stayed live since its last check, unless
    // an object went during the pass, after some of them were read.
    if (Object::removals() == removals) checkedRemovals_ = removals;
    if (!sweep_) return;
    sweep_ = false;
    // Dead slots are dropped only after the loop, so its indexes stay valid. Survivors keep their
    // order: 4, 7, 2 with 7 dead becomes 4, 2, and slot 7 is free for reuse.
    std::size_t j = 0;
    for (std::uint32_t slot : active_) {
        if (records_[slot].flags & kDead) release(slot);
        else active_[j++] = slot;
    }
    active_.resize(j);
}

// Takes one tween through its delay, start, finished plays and new value. Returns false once it is
// over: the target is gone, onStart killed it, or the last play has ended.
bool Tweens::step(std::uint32_t slot, double dt) {
    Record* r = &records_[slot];
    Object* target = this->target(slot);
    if (!target) return false;
    r->elapsed += dt;
    if (!(r->flags & kStarted)) {
        if (r->elapsed + kSlack < cold_[slot].delay) return true;
        // Time beyond the delay counts towards the play: with a delay of 0.2 and 0.21 elapsed, the
        // play begins at 0.01. The max() is for a start let through by the slack, just short of
        // the delay.
        r->elapsed = std::max(0.0, r->elapsed - cold_[slot].delay);
        r->flags |= kStarted;
        // Captured only now, so changes made to the target during the delay are taken into
        // account.
        begin(*r, *target, cold_[slot]);
        if (cold_[slot].onStart) {
            invoke(slot, cold_[slot].onStart, "tween onStart");
            r = &records_[slot];   // the callback may have added tweens and moved the pool
            // onStart may also have killed this tween or destroyed its target, so both are checked
            // before anything is written.
            if ((r->flags & kDead) || !(target = this->target(slot))) return false;
        }
    }
    // A zero duration ends at once whatever the loop count, which also keeps the divisions below
    // away from 0.
    bool last = r->duration <= 0;
    if (!last && r->elapsed + kSlack >= r->duration) {
        std::int32_t& playsLeft = cold_[slot].playsLeft;
        // One long frame can finish several plays. With a duration of 0.5, 1.3 elapsed and 3 plays
        // left, 2 are done, 1 is left and it resumes at 0.3; with 2 left, the tween would end.
        const double plays = std::floor((r->elapsed + kSlack) / r->duration);
        if (playsLeft >= 0 && plays >= playsLeft) {
            last = true;
        } else {
            // A negative count means forever and is left alone. A positive one stays above 0,
            // because plays is smaller than playsLeft here.
            if (playsLeft > 0) playsLeft -= static_cast<std::int32_t>(plays);
            r->elapsed = std::max(0.0, r->elapsed - plays * r->duration);
        }
    }
    if (last) {
        // The order matters: the exact end value is set without going through the curve, then the
        // tween is ended, and only then does onComplete run, so the callback finds the value in
        // place and the tween over.
        apply(*r, *target, 1.0f);
        end(*r);
        if (cold_[slot].onComplete) invoke(slot, cold_[slot].onComplete, "tween onComplete");
        return false;
    }
    apply(*r, *target, easeAt(r->ease, static_cast<float>(r->elapsed / r->duration)));
    return true;
}

// Runs once per tween, so every loop replays the same from and to. Single-axis and float channels
// use only the x component, as add() received it and apply() reads it.
void Tweens::begin(Record& r, Object& target, const Cold& c) {
    switch (r.channel) {
        case TweenChannel::Position: r.from = asTransform(target).position(); break;
        case TweenChannel::PositionX: r.from.x = asTransform(target).position().x; break;
        case TweenChannel::PositionY: r.from.x = asTransform(target).position().y; break;
        case TweenChannel::PositionZ: r.from.x = asTransform(target).position().z; break;
        case TweenChannel::LocalPosition: r.from = asTransform(target).localPosition(); break;
        case TweenChannel::LocalPositionX: r.from.x = asTransform(target).localPosition().x; break;
        case TweenChannel::LocalPositionY: r.from.x = asTransform(target).localPosition().y; break;
        case TweenChannel::LocalPositionZ: r.from.x = asTransform(target).localPosition().z; break;
        case TweenChannel::Rotation:
            r.from = asTransform(target).eulerAngles();
            // The end is rewritten so that a plain mix takes the short way: from 350 to 10 becomes
            // 350 to 370.
            r.to = r.from + shortestTurn(r.from, r.to);
            break;
        case TweenChannel::LocalRotation:
            r.from = asTransform(target).localEulerAngles();
            r.to = r.from + shortestTurn(r.from, r.to);
            break;
        case TweenChannel::LocalScale: r.from = asTransform(target).localScale(); break;
        case TweenChannel::Float: r.from.x = c.accessors.getFloat(); break;
        case TweenChannel::Vec2: r.from = glm::vec3(c.accessors.getVec2(), 0); break;
    }
}

void Tweens::apply(Record& r, Object& target, float fraction) {
    // mix() gives exactly `from` at 0 and exactly `to` at 1. Only the components a channel
    // uses are mixed: one for a single axis or a float.
    auto all = [&] { return glm::mix(r.from, r.to, fraction); };
    auto one = [&] { return glm::mix(r.from.x, r.to.x, fraction); };
    // Reads the whole position anew at each step and replaces one component, so tweens on
    // different axes of one transform can run side by side.
    auto setAxis = [&](glm::vec3 (Transform::*get)() const, void (Transform::*set)(glm::vec3), int axis) {
        Transform& t = asTransform(target);
        glm::vec3 p = (t.*get)();
        p[axis] = one();
        (t.*set)(p);
    };
    switch (r.channel) {
        case TweenChannel::Position: asTransform(target).setPosition(all()); break;
        case TweenChannel::PositionX: setAxis(&Transform::position, &Transform::setPosition, 0); break;
        case TweenChannel::PositionY: setAxis(&Transform::position, &Transform::setPosition, 1); break;
        case TweenChannel::PositionZ: setAxis(&Transform::position, &Transform::setPosition, 2); break;
        case TweenChannel::LocalPosition: asTransform(target).setLocalPosition(all()); break;
        case TweenChannel::LocalPositionX: setAxis(&Transform::localPosition, &Transform::setLocalPosition, 0); break;
        case TweenChannel::LocalPositionY: setAxis(&Transform::localPosition, &Transform::setLocalPosition, 1); break;
        case TweenChannel::LocalPositionZ: setAxis(&Transform::localPosition, &Transform::setLocalPosition, 2); break;
        case TweenChannel::Rotation: asTransform(target).setEulerAngles(all()); break;
        case TweenChannel::LocalRotation: asTransform(target).setLocalEulerAngles(all()); break;
        case TweenChannel::LocalScale: asTransform(target).setLocalScale(all()); break;
        // Setters share one signature with two numbers; a float leaves the second at 0.
        case TweenChannel::Float: r.set.call(r.set.state, one(), 0); break;
        case TweenChannel::Vec2: {
            const glm::vec2 v = glm::mix(glm::vec2(r.from), glm::vec2(r.to), fraction);
            r.set.call(r.set.state, v.x, v.y);
            break;
        }
    }
}

// Exceptions stop here, so a throwing onStart is reported and the tween plays on, unlike a
// throwing getter or setter, which ends it in update().
void Tweens::invoke(std::uint32_t slot, std::function<void()>& stored, const char* what) {
    // Moved out first: the callback may grow the pool, which moves the stored function.
    std::function<void()> f = std::move(stored);
    // A moved-from function is in an unspecified state, so it is emptied explicitly. This must
    // come before the call, after which `stored` may dangle.
    stored = nullptr;
    try {
        f();
    } catch (...) {
        report(slot, what, std::current_exception());
    }
}

void Tweens::report(std::uint32_t slot, const char* what, std::exception_ptr e) {
    // Resolved through the handle because the callback being reported may have destroyed the
    // target. A component is reported as itself, another target by its scene object's path, and a
    // missing one by `what` alone.
    Object* target = Object::resolve(cold_[slot].target);
    if (auto* c = dynamic_cast<Component*>(target)) {
        World::reportException(c, what, e);
        return;
    }
    SceneObject* o = target ? detail::ownerOf(target) : nullptr;
    World::reportException(nullptr, std::string(what) + (o ? " of " + o->path() : std::string()), e);
}

void Tweens::release(std::uint32_t slot) {
    Cold& c = cold_[slot];
    // No live tween has serial 0, so handles to the old tween stop matching even before the slot
    // is reused.
    c.serial = 0;
    // Dropped now and not at the next reuse, so whatever the accessors and callbacks captured is
    // let go with the tween.
    c.accessors = {};
    c.onStart = nullptr;
    c.onComplete = nullptr;
    free_.push_back(slot);
}

}  // namespace engine
