// engine/core/world.h
// The world: loaded scenes and their objects, the clocks, the frame loop and the services
// that engine modules attach (physics, tweens, input, ...). One World exists at a time;
// World::current() finds it.
//
// A frame, World::frame(dt) with dt the unscaled frame time (clamped to 1/3 s):
//   1. clocks   2. fixed steps: FixedUpdate, then FixedStep hooks (collision, contacts)
//   3. Start pass   4. Update   5. due routines and schedules   6. Tweens hooks
//   7. LateUpdate   8. Render hooks   9. end of frame: end-of-frame waits, deferred
//   destroys, then EndOfFrame hooks (a pending scene switch), then the destroys that the
//   switch's new objects asked for as they woke
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"

namespace engine {

class Scheduler;

// What the world keeps of a component outside of it: its places in the call lists and the
// scheduler's chains of its routines and schedules. Rarely touched, so it stays out of the
// component's own memory, which frame passes stream through.
struct ComponentRecord {
    std::int32_t updateSlot = -1, fixedSlot = -1, lateSlot = -1;   // -1: not in that list
    std::uint32_t firstRoutine = 0, routineCount = 0;    // chain heads: 0 ends a chain
    std::uint32_t firstSchedule = 0, scheduleCount = 0;
};

enum class Phase { FrameStart, FixedStep, Tweens, Render, EndOfFrame };

// The parts of a frame, in their order, for seeing where its time goes: clocks and the
// FrameStart hooks, the fixed steps, the Start pass, Update, routines and schedules, the
// Tweens hooks, LateUpdate, the Render hooks, the end of frame.
enum class FramePart { FrameStart, Physics, Start, Update, Routines, Tweens, LateUpdate, Render, EndOfFrame };
inline constexpr std::size_t kFrameParts = 9;

// A world-wide system of an engine module; created on first use by World::service<S>(),
// destroyed with the world after every object is gone.
class Service {
public:
    virtual ~Service() = default;
};

namespace detail {
// Each service type's place in a world's table, given the first time the type is asked for
// and the same in every world: a lookup is an index, not a search among type names.
std::size_t nextServiceSlot();
template <class S>
std::size_t serviceSlot() {
    static const std::size_t slot = nextServiceSlot();
    return slot;
}
}  // namespace detail

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* current() { return current_; }

    // Clocks, in seconds. Inside FixedUpdate, deltaTime() is the fixed step.
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    double deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    double unscaledDeltaTime() const { return unscaledDeltaTime_; }
    double fixedDeltaTime() const { return fixedDeltaTime_; }
    void setFixedDeltaTime(double dt);
    double timeScale() const { return timeScale_; }
    // A negative scale is refused and leaves the scale as it was.
    void setTimeScale(double scale);
    std::uint64_t frameCount() const { return frameCount_; }
    // With it on, every frame records the wall-clock seconds each of its parts took, indexed
    // by FramePart; off by default, when frames read no clock.
    void measureFrameParts(bool on) { measureParts_ = on; }
    const std::array<double, kFrameParts>& frameParts() const { return partSeconds_; }
    static constexpr double kMaxFrameTime = 1.0 / 3.0;

    void frame(double dt);

    // Objects. Created objects go into the active scene, active, with Awake/OnEnable at once.
    SceneObject& CreateObject(std::string name, Transform* parent = nullptr);
    // Marks the object (and its children); it goes at the end of the frame.
    void Destroy(SceneObject& o);
    void Destroy(Component& c);
    void DestroyImmediate(SceneObject& o);
    void DestroyImmediate(Component& c);
    // Keeps the object's root (and all under it) across scene loads.
    void DontDestroyOnLoad(SceneObject& o);

    // Lookups in the loaded scenes (and the objects kept across loads).
    // "/A/B" is a path from a scene root; a plain name finds the first active object of
    // that name in hierarchy order.
    SceneObject* Find(std::string_view nameOrPath) const;
    SceneObject* FindWithTag(std::string_view tag) const;
    std::vector<SceneObject*> FindGameObjectsWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    // Depth-first in hierarchy order: loaded scenes in load order, then the kept objects.
    void forEachObject(const std::function<void(SceneObject&)>& f) const;

    // Scenes.
    Scene& activeScene();
    const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }
    Scene& keepScene() { return *keepScene_; }
    Scene& addScene(std::string name, int buildIndex);
    // A scene built off to the side (a background load) joins the loaded scenes.
    Scene& adoptScene(std::unique_ptr<Scene> scene);
    // Destroys every loaded scene's objects (not those kept across loads) and the scenes.
    void unloadScenes();
    // Rises whenever an object is added to, removed from or moved within the hierarchy (a
    // parent's children or a scene's roots), so that a cache of it can tell it is still good.
    std::uint64_t hierarchyChanges() const { return hierarchyChanges_; }

    // For loaders: objects built without hooks, then activated (Awake/OnEnable in hierarchy
    // order) or thrown away unseen if the file turned out broken.
    SceneObject& constructObject(std::string name, SceneObject* parent, Scene& scene);
    void activateConstructed(const std::vector<SceneObject*>& roots);
    void discardConstructed(const std::vector<SceneObject*>& roots);

    Scheduler& scheduler() { return *scheduler_; }

    template <class S>
    S& service();
    template <class S>
    S* findService() const;

    // Hooks run in registration order within their phase. Returns an id for removeHook.
    int addHook(Phase phase, std::function<void()> f);
    void removeHook(int id);

    // Runs f, turning an exception into one error line that names the component and the
    // operation; the frame goes on.
    template <class F>
    static void guarded(const Component* c, std::string_view op, F&& f);
    static void reportException(const Component* c, std::string_view op, std::exception_ptr e);

    // Internal: used by SceneObject, Transform and Component.
    void reparent(SceneObject& o, SceneObject* parent);
    void hierarchyChanged() { ++hierarchyChanges_; }
    void propagateActive(SceneObject& o, bool on);
    void componentEnabledChanged(Component& c);
    void attached(Component& c);
    // A component without its own Update, FixedUpdate or LateUpdate (the Component::kNo* bit).
    void dropCall(Component& c, std::uint8_t noFlag);
    // Every component has a record from the moment it joins an object until it is freed.
    ComponentRecord& record(const Component& c) { return records_[c.aux()]; }
    void addRecord(Component& c);
    void removeRecord(Component& c);

private:
    // The components a pass calls, in the order they joined; a component leaving during a
    // pass leaves a hole, filled after the pass. The pass reads nothing but this array and
    // the components it calls.
    struct CallList {
        std::vector<Component*> items;
        std::int32_t ComponentRecord::*slot;
        bool holes = false;
        void add(World& w, Component& c);
        void remove(World& w, Component& c);
        void compact(World& w);
    };

    void enable(Component& c);
    void disable(Component& c);
    void awake(Component& c);
    void runStartPass();
    template <class Call>
    void runList(CallList& list, Call call, const char* name);
    void addToLists(Component& c);
    void runHooks(Phase phase);
    void fixedStep();
    void endOfFrame();
    void destroyPending();
    void destroyNow(SceneObject& o);
    void destroyNow(Component& c);
    void collectSubtree(SceneObject& o, std::vector<SceneObject*>& out);
    void removeFromParent(SceneObject& o);
    void freeObject(SceneObject& o);
    void serviceCreated(std::size_t slot, std::unique_ptr<Service> s);

    static inline World* current_ = nullptr;

    double time_ = 0, unscaledTime_ = 0, deltaTime_ = 0, unscaledDeltaTime_ = 0;
    double fixedDeltaTime_ = 0.02, fixedAccumulator_ = 0, timeScale_ = 1;
    bool inFixedStep_ = false;
    std::uint64_t frameCount_ = 0;
    std::uint64_t hierarchyChanges_ = 0;
    bool measureParts_ = false;
    std::array<double, kFrameParts> partSeconds_{};

    std::vector<std::unique_ptr<SceneObject>> objects_;   // owns every object
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> keepScene_;
    std::vector<Handle> pendingStart_;
    std::vector<Handle> pendingDestroy_;
    std::vector<ComponentRecord> records_{1};   // record 0: none
    std::vector<std::uint32_t> freeRecords_;
    CallList update_{{}, &ComponentRecord::updateSlot};
    CallList fixed_{{}, &ComponentRecord::fixedSlot};
    CallList late_{{}, &ComponentRecord::lateSlot};

    std::unique_ptr<Scheduler> scheduler_;
    std::vector<std::pair<std::size_t, std::unique_ptr<Service>>> services_;   // in the order made
    std::vector<Service*> serviceSlots_;   // by detail::serviceSlot<S>()
    struct Hook {
        int id;
        Phase phase;
        std::function<void()> f;
    };
    std::vector<Hook> hooks_;
    int nextHook_ = 1;
};

template <class S>
S* World::findService() const {
    const std::size_t slot = detail::serviceSlot<S>();
    return slot < serviceSlots_.size() ? static_cast<S*>(serviceSlots_[slot]) : nullptr;
}

template <class S>
S& World::service() {
    if (S* s = findService<S>()) return *s;
    auto s = std::make_unique<S>(*this);
    S* raw = s.get();
    serviceCreated(detail::serviceSlot<S>(), std::move(s));
    return *raw;
}

template <class F>
void World::guarded(const Component* c, std::string_view op, F&& f) {
    try {
        f();
    } catch (...) {
        reportException(c, op, std::current_exception());
    }
}

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
    T* found = nullptr;
    forEachObject([&](SceneObject& o) {
        if (found || (!includeInactive && !o.activeInHierarchy())) return;
        found = o.GetComponent<T>();
    });
    return found;
}

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    forEachObject([&](SceneObject& o) {
        if (!includeInactive && !o.activeInHierarchy()) return;
        for (auto* c : o.GetComponents<T>()) out.push_back(c);
    });
    return out;
}

}  // namespace engine
