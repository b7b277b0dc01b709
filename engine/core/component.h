// engine/core/component.h
// Base of every behaviour attached to a scene object. The world calls the lifecycle hooks
// (the order and the rules are in docs/architecture.md); a component never calls them itself.
#pragma once

#include <cstdint>
#include <source_location>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/component_pool.h"
#include "engine/core/object.h"
#include "engine/script/schedule_slots.h"

namespace engine {

class Collider;
class SceneObject;
class Transform;
class World;
class Routine;
struct TypeInfo;

// Identifies one running routine, for StopRoutine.
struct RoutineId {
    std::uint32_t slot = 0;
    std::uint32_t serial = 0;
    explicit operator bool() const { return serial != 0; }
};

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    // Components come from packed per-size chunks (component_pool.h). The sized delete gets
    // the most-derived size through the virtual destructor.
    static void* operator new(std::size_t bytes) { return detail::allocatePooled(bytes); }
    static void operator delete(void* p, std::size_t bytes) noexcept { detail::freePooled(p, bytes); }

    SceneObject& gameObject() const { return *object_; }
    Transform& transform() const;
    World& world() const;

    // The registered type name ("MissionAI"); the same name scenes and scripts use.
    const std::string& typeName() const;
    const TypeInfo& type() const { return *type_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

    // Timed routines. The routine's steps up to its first wait run inside this call.
    // Routines stop when the object is deactivated or destroyed, not when the component
    // is only disabled. On an inactive object a routine does not start (one error line).
    RoutineId StartRoutine(Routine routine, std::source_location where = std::source_location::current());
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    // Runs this component's own parameterless operation `op` (by its registered name)
    // after `seconds` of game time; 0 or less means the next frame. Keeps firing while the
    // component is disabled or its object inactive; dropped when the component goes.
    void Schedule(std::string_view op, double seconds) {
        if (!detail::g_schedules->takeBack(*this, op, seconds)) scheduleByName(op, seconds);
    }
    void CancelSchedule(std::string_view op);
    bool IsScheduled(std::string_view op) const;

    // Extra state for the world dump (widget state beyond the reflected fields).
    virtual void dumpState(nlohmann::json& out) const;

protected:
    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base versions mark the component as not needing the call and take it off the
    // world's list for it: override them only where there is per-frame work.
    virtual void Update();
    virtual void FixedUpdate();
    virtual void LateUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Trigger contacts; also called on disabled components of active objects.
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}

private:
    friend class World;
    friend class SceneObject;
    friend class Scheduler;
    friend class ContactDispatch;

    static constexpr std::uint8_t kNoUpdate = 1, kNoFixedUpdate = 2, kNoLateUpdate = 4;

    void scheduleByName(std::string_view op, double seconds);

    // Frame passes stream through thousands of components, so the engine's part of one is
    // kept to 32 bytes: this state sits beside the object's handle index, and what is
    // rarely needed (call-list places, routine and schedule chains) lives in the world's
    // side record of the component (World::ComponentRecord).
    bool enabled_ : 1 = true;
    bool awoken_ : 1 = false;
    bool started_ : 1 = false;
    bool onEnableCalled_ : 1 = false;   // between OnEnable and OnDisable
    bool pendingStart_ : 1 = false;
    bool destroyPending_ : 1 = false;
    std::uint8_t flags_ = 0;            // kNo* bits: hooks the component does not override
    SceneObject* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
};

}  // namespace engine

#include "engine/core/scene_object.h"

namespace engine {
template <class T>
T* Component::GetComponent() const {
    return object_->GetComponent<T>();
}
}  // namespace engine
