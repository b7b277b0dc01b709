// engine/core/scene_object.cpp
#include "engine/core/scene_object.h"

#include <stdexcept>

#include "engine/core/component.h"
#include "engine/core/world.h"

namespace engine {

// Handles activation, paths and component attachment for a scene object, leaving the wider effects
// to its World. Adding a component by type or by TypeInfo ends in attach, which links it to its
// owner, has the world record it and then stores it. While constructing_ is set, SetActive and
// attach skip their last call to the world.
SceneObject::SceneObject(World& world, std::string name) : world_(&world), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() = default;

void SceneObject::SetActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    if (constructing_ || dying_) return;
    Transform* p = transform_.parent_;
    // A root has no parent to switch it off, so it counts as being under an active one.
    world_->propagateActive(*this, p ? p->gameObject().activeInHierarchy_ : true);
}

bool SceneObject::keptAcrossLoads() const { return scene_ == &world_->keepScene(); }

std::string SceneObject::path() const {
    std::string p = "/" + name_;
    for (const Transform* t = transform_.parent_; t; t = t->parent_) p = "/" + t->gameObject().name_ + p;
    return p;
}

void SceneObject::reserveComponents(std::size_t n) { components_.reserve(n); }

Component* SceneObject::AddComponent(const TypeInfo& type) {
    if (!type.create) throw std::invalid_argument(type.name + " is not a component that can be created by name");
    return attach(type.create(), type);
}

Component* SceneObject::attach(std::unique_ptr<Component> c, const TypeInfo& type) {
    c->object_ = this;
    c->type_ = &type;
    world_->addRecord(*c);
    Component* raw = c.get();
    components_.push_back(std::move(c));
    // Comes after the push, so the component is already in components_ by then.
    if (!constructing_) world_->attached(*raw);
    return raw;
}

Component* SceneObject::GetComponent(std::string_view typeName) const {
    for (auto& c : components_)
        if (c->typeName() == typeName) return c.get();
    return nullptr;
}

}  // namespace engine
