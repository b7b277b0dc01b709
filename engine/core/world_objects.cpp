// engine/core/world_objects.cpp: creating, activating, reparenting, destroying and finding
// objects, and the scenes that hold them.
#include <algorithm>

#include "engine/core/world.h"
#include "engine/script/scheduler.h"

namespace engine {
// Builds, activates, moves, destroys and looks up scene objects. The world owns objects in one
// pool, while scenes hold the roots and transforms link the children, so a structural change edits
// those links and raises the hierarchy count. Creating, reparenting and activating loaded objects
// end in one recursive pass that settles the active state and runs Awake, OnEnable and OnDisable.
// Destroying marks the subtree as dying, runs the hooks, then unlinks and frees it. Hooks can
// change nearly anything, so code that runs them holds handles and resolves them again. The active
// scene is the first loaded one, made on demand.
Scene& World::activeScene() {
    if (scenes_.empty()) addScene("Untitled", -1);
    return *scenes_.front();
}

Scene& World::addScene(std::string name, int buildIndex) {
    scenes_.push_back(std::make_unique<Scene>(std::move(name), buildIndex));
    return *scenes_.back();
}

// The scene joins at the back, so it becomes the active one just when no other is loaded.
Scene& World::adoptScene(std::unique_ptr<Scene> scene) {
    scenes_.push_back(std::move(scene));
    return *scenes_.back();
}

void World::unloadScenes() {
    for (auto& s : scenes_) {
        // Handles are copied first because destroyNow edits roots_, and a hook may destroy another
        // root before its turn.
        std::vector<Handle> roots;
        for (auto* r : s->roots_) roots.push_back(r->handle());
        for (auto h = roots.rbegin(); h != roots.rend(); ++h)
            if (auto* o = static_cast<SceneObject*>(Object::resolve(*h))) destroyNow(*o);
    }
    scenes_.clear();
}

SceneObject& World::CreateObject(std::string name, Transform* parent) {
    auto owned = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject& o = *owned;
    // The object's place in objects_, which lets freeObject take it out without a search.
    o.poolIndex_ = objects_.size();
    objects_.push_back(std::move(owned));
    hierarchyChanged();
    if (parent) {
        o.scene_ = parent->gameObject().scene_;
        o.transform_.parent_ = parent;
        parent->children_.push_back(&o.transform_);
    } else {
        o.scene_ = &activeScene();
        o.scene_->roots_.push_back(&o);
    }
    // Runs after linking, as the state comes from the parent. Under an inactive parent the object
    // stays inactive, and attached() leaves its components asleep.
    propagateActive(o, parent ? parent->gameObject().activeInHierarchy_ : true);
    return o;
}

SceneObject& World::constructObject(std::string name, SceneObject* parent, Scene& scene) {
    auto owned = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject& o = *owned;
    // Holds the object inactive in propagateActive, so no hook runs until activateConstructed
    // clears the flag.
    o.constructing_ = true;
    o.poolIndex_ = objects_.size();
    objects_.push_back(std::move(owned));
    hierarchyChanged();
    // A parent's scene wins over the scene argument, so a subtree stays within one scene.
    o.scene_ = parent ? parent->scene_ : &scene;
    if (parent) {
        o.transform_.parent_ = &parent->transform_;
        parent->transform_.children_.push_back(&o.transform_);
    } else {
        scene.roots_.push_back(&o);
    }
    return o;
}

void World::activateConstructed(const std::vector<SceneObject*>& roots) {
    std::vector<Handle> handles;
    for (SceneObject* r : roots) {
        std::vector<SceneObject*> all;
        collectSubtree(*r, all);
        // The flags of all the roots are cleared before the first hook runs, so an Awake in one
        // root can already activate objects under a later one.
        for (SceneObject* o : all) o->constructing_ = false;
        handles.push_back(r->handle());
    }
    for (Handle h : handles)
        if (auto* r = static_cast<SceneObject*>(Object::resolve(h))) {
            Transform* p = r->transform_.parent_;
            propagateActive(*r, p ? p->gameObject().activeInHierarchy_ : true);
        }
}

void World::discardConstructed(const std::vector<SceneObject*>& roots) {
    for (SceneObject* r : roots) {
        std::vector<SceneObject*> all;
        collectSubtree(*r, all);
        // Just the subtree's root is unlinked from outside; the links within are cut as each
        // object is freed. No hooks run here.
        removeFromParent(*r);
        // Children first, as destroyNow frees them.
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            (*it)->transform_.children_.clear();
            (*it)->transform_.parent_ = nullptr;
            freeObject(**it);
        }
    }
}

// Lists a parent before its children: A with children B (holding C) and D gives A, B, C, D.
// Walking the list backwards therefore frees children first.
void World::collectSubtree(SceneObject& o, std::vector<SceneObject*>& out) {
    out.push_back(&o);
    for (Transform* c : o.transform_.children_) collectSubtree(c->gameObject(), out);
}

void World::propagateActive(SceneObject& o, bool parentActive) {
    const bool on = parentActive && o.activeSelf_ && !o.constructing_ && !o.dying_;
    // An object already in the right state ends the descent. A child with activeSelf_ off stays
    // off when its parent wakes, and nothing below it is visited.
    if (on == o.activeInHierarchy_) return;
    o.activeInHierarchy_ = on;
    std::vector<Handle> comps;
    comps.reserve(o.components_.size());
    for (auto& c : o.components_) comps.push_back(c->handle());
    for (Handle h : comps) {
        auto* c = static_cast<Component*>(Object::resolve(h));
        if (!c) continue;
        // A hook turned the object back: that nested call has done the rest.
        if (o.activeInHierarchy_ != on) return;
        if (on) {
            awake(*c);
            // Awake may have switched the component or the object off, so both are read again.
            if (c->enabled_ && o.activeInHierarchy_) enable(*c);
        } else {
            disable(*c);
            // Routines stop when the object goes inactive; disabling just the component, through
            // componentEnabledChanged, leaves them running.
            if (record(*c).routineCount > 0) scheduler_->stopAll(*c);
        }
    }
    std::vector<Handle> children;
    for (Transform* t : o.transform_.children_) children.push_back(t->gameObject().handle());
    for (Handle h : children) {
        auto* child = static_cast<SceneObject*>(Object::resolve(h));
        // Skips a child that a hook destroyed or moved to another parent, and the remaining ones
        // if this object was switched back.
        if (!child || o.activeInHierarchy_ != on || child->transform_.parent_ != &o.transform_) continue;
        propagateActive(*child, on);
    }
}

void World::awake(Component& c) {
    if (c.awoken_) return;
    // Set before the call, so a nested activation can't run Awake twice. An Awake that throws
    // still counts, and OnDestroy will follow it.
    c.awoken_ = true;
    guarded(&c, "Awake", [&c] { c.Awake(); });
}

void World::enable(Component& c) {
    if (c.onEnableCalled_) return;
    c.onEnableCalled_ = true;
    guarded(&c, "OnEnable", [&c] { c.OnEnable(); });
    if (!c.onEnableCalled_) return;   // switched off again inside OnEnable
    // A component that has started rejoins the call lists at once; a new one waits for
    // runStartPass, which adds it after Start. Switched on, off and on before that pass, it is
    // still queued once, thanks to pendingStart_.
    if (c.started_) {
        addToLists(c);
    } else if (!c.pendingStart_) {
        c.pendingStart_ = true;
        pendingStart_.push_back(c.handle());
    }
}

void World::disable(Component& c) {
    if (!c.onEnableCalled_) return;
    // A queued Start entry stays in place; runStartPass skips it while this flag is false.
    c.onEnableCalled_ = false;
    update_.remove(*this, c);
    fixed_.remove(*this, c);
    late_.remove(*this, c);
    guarded(&c, "OnDisable", [&c] { c.OnDisable(); });
}

void World::attached(Component& c) {
    SceneObject& o = c.gameObject();
    if (!o.activeInHierarchy_) return;
    awake(c);
    if (c.enabled_ && o.activeInHierarchy_) enable(c);
}

void World::componentEnabledChanged(Component& c) {
    // On an inactive object the flag alone changes, and propagateActive reads it when the object
    // wakes.
    if (!c.gameObject().activeInHierarchy_) return;
    if (c.enabled_) {
        awake(c);
        enable(c);
    } else {
        disable(c);
    }
}

void World::removeFromParent(SceneObject& o) {
    hierarchyChanged();
    if (Transform* p = o.transform_.parent_) {
        std::erase(p->children_, &o.transform_);
        o.transform_.parent_ = nullptr;
    } else if (o.scene_) {
        // From the back: unloading removes roots last to first, each found at once.
        auto& roots = o.scene_->roots_;
        auto it = std::find(roots.rbegin(), roots.rend(), &o);
        // The base() of a reverse iterator is one past its element, so next(it).base() points at
        // the element itself.
        if (it != roots.rend()) roots.erase(std::next(it).base());
    }
}

void World::reparent(SceneObject& o, SceneObject* parent) {
    // A dying object is already on destroyNow's list, so its links must not move.
    if (o.dying_ || (parent && parent->dying_)) return;
    // Chosen before unlinking. Without a new parent the object becomes a root of the scene it is
    // in.
    Scene* scene = parent ? parent->scene_ : (o.scene_ ? o.scene_ : &activeScene());
    removeFromParent(o);
    if (parent) {
        o.transform_.parent_ = &parent->transform_;
        parent->transform_.children_.push_back(&o.transform_);
    } else {
        scene->roots_.push_back(&o);
    }
    std::vector<SceneObject*> all;
    collectSubtree(o, all);
    // Scenes are updated before propagateActive, so its hooks see the new one.
    for (SceneObject* s : all) s->scene_ = scene;
    propagateActive(o, parent ? parent->activeInHierarchy_ : true);
}

void World::DontDestroyOnLoad(SceneObject& o) {
    SceneObject& root = o.transform_.root()->gameObject();
    // A root that is already kept holds its place among the kept roots.
    if (root.scene_ == keepScene_.get()) return;
    removeFromParent(root);
    keepScene_->roots_.push_back(&root);
    std::vector<SceneObject*> all;
    collectSubtree(root, all);
    for (SceneObject* s : all) s->scene_ = keepScene_.get();
}

void World::Destroy(SceneObject& o) {
    if (o.destroyPending_) return;
    o.destroyPending_ = true;
    // A handle, because the object may be freed some other way before the end of the frame.
    pendingDestroy_.push_back(o.handle());
}

void World::Destroy(Component& c) {
    if (c.destroyPending_) return;
    c.destroyPending_ = true;
    pendingDestroy_.push_back(c.handle());
}

void World::DestroyImmediate(SceneObject& o) { destroyNow(o); }

void World::DestroyImmediate(Component& c) { destroyNow(c); }

void World::destroyNow(SceneObject& o) {
    if (o.dying_) return;
    hierarchyChanged();
    std::vector<SceneObject*> all;
    collectSubtree(o, all);
    std::vector<Handle> handles;
    for (SceneObject* s : all) handles.push_back(s->handle());
    // OnDisable of the active part first, then OnDestroy of everything that woke.
    for (SceneObject* s : all) {
        // Keeps hooks from reactivating or reparenting the object, and makes a nested destroyNow
        // on it return at once.
        s->dying_ = true;
        if (!s->activeInHierarchy_) continue;
        s->activeInHierarchy_ = false;
        for (auto& c : s->components_) {
            disable(*c);
        }
    }
    for (Handle h : handles) {
        auto* s = static_cast<SceneObject*>(Object::resolve(h));
        if (!s) continue;
        // Indexed, with the size read each round, because OnDestroy may change the component list.
        for (std::size_t i = 0; i < s->components_.size(); ++i) {
            Component& c = *s->components_[i];
            if (record(c).routineCount > 0) scheduler_->stopAll(c);
            if (record(c).scheduleCount > 0) scheduler_->dropSchedules(c);
            // A component that never woke gets no OnDestroy; clearing the flag first keeps the
            // call from repeating.
            if (c.awoken_) {
                c.awoken_ = false;
                guarded(&c, "OnDestroy", [&c] { c.OnDestroy(); });
            }
        }
    }
    // A hook may have destroyed an ancestor, whose nested call freed this subtree too; o must then
    // not be touched.
    if (!Object::resolve(handles.front())) return;
    removeFromParent(o);
    // Children first, so no parent goes before what points at it.
    for (auto it = handles.rbegin(); it != handles.rend(); ++it)
        if (auto* s = static_cast<SceneObject*>(Object::resolve(*it))) {
            // Anything a hook parented here meanwhile goes with it.
            s->transform_.children_.clear();
            s->transform_.parent_ = nullptr;
            freeObject(*s);
        }
}

void World::destroyNow(Component& c) {
    SceneObject& o = c.gameObject();
    Handle h = c.handle();
    disable(c);
    // OnDisable may itself have destroyed the component, so the handle is checked after each hook
    // before c is used again.
    if (!Object::resolve(h)) return;
    if (c.awoken_) {
        c.awoken_ = false;
        guarded(&c, "OnDestroy", [&c] { c.OnDestroy(); });
    }
    if (!Object::resolve(h)) return;
    // After OnDestroy, so that routines and schedules it starts go too.
    if (record(c).routineCount > 0) scheduler_->stopAll(c);
    if (record(c).scheduleCount > 0) scheduler_->dropSchedules(c);
    auto it = std::find_if(o.components_.begin(), o.components_.end(), [&](auto& p) { return p.get() == &c; });
    if (it != o.components_.end()) o.components_.erase(it);
}

void World::freeObject(SceneObject& o) {
    // Components go before the object, so their destructors can still see it.
    while (!o.components_.empty()) {
        Component& c = *o.components_.back();
        update_.remove(*this, c);
        fixed_.remove(*this, c);
        late_.remove(*this, c);
        // Catches routines and schedules that OnDestroy started after destroyNow had stopped the
        // earlier ones.
        if (record(c).routineCount > 0) scheduler_->stopAll(c);
        if (record(c).scheduleCount > 0) scheduler_->dropSchedules(c);
        o.components_.pop_back();
    }
    std::size_t i = o.poolIndex_;
    // The last object fills the gap: freeing index 1 of 5 moves object 4 to slot 1 and updates its
    // poolIndex_. Pool order carries no meaning, since walks follow the scenes.
    if (i != objects_.size() - 1) {
        std::swap(objects_[i], objects_.back());
        objects_[i]->poolIndex_ = i;
    }
    objects_.pop_back();
}

// Walks the live child and root lists, so f must not add, remove or move objects.
void World::forEachObject(const std::function<void(SceneObject&)>& f) const {
    std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
        f(o);
        for (Transform* c : o.transform_.children_) walk(c->gameObject());
    };
    for (auto& s : scenes_)
        for (auto* r : s->roots_) walk(*r);
    for (auto* r : keepScene_->roots_) walk(*r);
}

SceneObject* World::Find(std::string_view nameOrPath) const {
    if (nameOrPath.find('/') != std::string_view::npos) {
        std::string_view p = nameOrPath;
        if (p.front() == '/') p.remove_prefix(1);
        auto slash = p.find('/');
        std::string_view rootName = p.substr(0, slash);
        // "/A/B/C" gives the root name A and the rest "B/C"; "/A" leaves the rest empty and yields
        // the root itself, active or not.
        std::string_view rest = slash == std::string_view::npos ? std::string_view() : p.substr(slash + 1);
        auto search = [&](const Scene& s) -> SceneObject* {
            for (auto* r : s.roots_) {
                if (r->name() != rootName) continue;
                if (rest.empty()) return r;
                // If this root has no match below it, a later root of the same name is still
                // tried.
                if (Transform* t = r->transform_.Find(rest)) return &t->gameObject();
            }
            return nullptr;
        };
        for (auto& s : scenes_)
            if (auto* o = search(*s)) return o;
        return search(*keepScene_);
    }
    SceneObject* found = nullptr;
    forEachObject([&](SceneObject& o) {
        // The walk can't stop early, so the test on found keeps the first match.
        if (!found && o.activeInHierarchy_ && o.name() == nameOrPath) found = &o;
    });
    return found;
}

SceneObject* World::FindWithTag(std::string_view tag) const {
    SceneObject* found = nullptr;
    forEachObject([&](SceneObject& o) {
        if (!found && o.activeInHierarchy_ && o.tag() == tag) found = &o;
    });
    return found;
}

std::vector<SceneObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    forEachObject([&](SceneObject& o) {
        if (o.activeInHierarchy_ && o.tag() == tag) out.push_back(&o);
    });
    return out;
}

}  // namespace engine
