// engine/core/component.cpp
#include "engine/core/component.h"

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/script/scheduler.h"

namespace engine {

// Passes a component's requests on to its world and the world's scheduler, which keep the call
// lists, routines and schedules, so the component holds little more than flags and pointers to its
// object and type. world() and transform() go through object_ and need an attached component. The
// destructor, setEnabled and the stop, cancel and query calls that read the side record test
// object_ first.
static_assert(sizeof(void*) != 8 || sizeof(Component) == 32, "frame passes stream through components: keep the engine's part at 32 bytes");

Component::~Component() {
    if (object_) object_->world().removeRecord(*this);
}

// Reached when a class has no Update of its own: the first call takes it off the list. An override
// that calls this version would drop itself too.
void Component::Update() { world().dropCall(*this, kNoUpdate); }
void Component::FixedUpdate() { world().dropCall(*this, kNoFixedUpdate); }
void Component::LateUpdate() { world().dropCall(*this, kNoLateUpdate); }

Transform& Component::transform() const { return object_->transform(); }

World& Component::world() const { return object_->world(); }

const std::string& Component::typeName() const { return type_->name; }

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    // Set before the world is told, so code it runs sees the new state.
    enabled_ = on;
    if (object_) world().componentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && object_->activeInHierarchy(); }

RoutineId Component::StartRoutine(Routine routine, std::source_location where) {
    return world().scheduler().start(*this, std::move(routine), where);
}

void Component::StopRoutine(RoutineId id) { world().scheduler().stop(id); }

void Component::StopAllRoutines() {
    // The count spares the scheduler a search when nothing is running.
    if (object_ && world().record(*this).routineCount > 0) world().scheduler().stopAll(*this);
}

// The world is the current one (one at a time), which spares a look into the scene object.
void Component::scheduleByName(std::string_view op, double seconds) { World::current()->scheduler().schedule(*this, op, seconds); }

void Component::CancelSchedule(std::string_view op) {
    if (object_ && world().record(*this).scheduleCount > 0) world().scheduler().cancel(*this, op);
}

bool Component::IsScheduled(std::string_view op) const {
    return object_ && world().record(*this).scheduleCount > 0 && world().scheduler().isScheduled(*this, op);
}

void Component::dumpState(nlohmann::json&) const {}

}  // namespace engine
