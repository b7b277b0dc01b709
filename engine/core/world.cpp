// engine/core/world.cpp: clocks, the frame loop, services and hooks.
#include "engine/core/world.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>

#include "engine/log/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/script/scheduler.h"

namespace engine {
World::World() : keepScene_(std::make_unique<Scene>("DontDestroyOnLoad", -1)) {
    if (current_) throw std::logic_error("a World already exists; the engine runs one world at a time");
    current_ = this;
    scheduler_ = std::make_unique<Scheduler>(*this);
}

World::~World() {
    // Objects go first: their OnDisable/OnDestroy may still use services. A hook that
    // creates objects while the world closes gets a few more rounds, not an endless loop.
    for (int round = 0; round < 8 && !objects_.empty(); ++round) {
        std::vector<Handle> roots;
        for (auto& s : scenes_)
            for (auto* r : s->roots_) roots.push_back(r->handle());
        for (auto* r : keepScene_->roots_) roots.push_back(r->handle());
        for (auto h = roots.rbegin(); h != roots.rend(); ++h)
            if (auto* o = static_cast<SceneObject*>(Object::resolve(*h))) destroyNow(*o);
    }
    objects_.clear();
    scheduler_.reset();
    // Last made, first gone; one going may still look up those made before it.
    while (!services_.empty()) {
        serviceSlots_[services_.back().first] = nullptr;
        services_.pop_back();
    }
    current_ = nullptr;
}

void World::setFixedDeltaTime(double dt) {
    if (dt > 0) fixedDeltaTime_ = dt;
}

void World::setTimeScale(double scale) {
    if (scale >= 0) timeScale_ = scale;
}

namespace {

// Lap times of a frame's parts, when asked for; reads no clock otherwise.
class PartClock {
public:
    explicit PartClock(std::array<double, kFrameParts>* out) : out_(out) {
        if (out_) last_ = std::chrono::steady_clock::now();
    }
    void lap(FramePart part) {
        if (!out_) return;
        const auto now = std::chrono::steady_clock::now();
        (*out_)[static_cast<std::size_t>(part)] = std::chrono::duration<double>(now - last_).count();
        last_ = now;
    }

private:
    std::array<double, kFrameParts>* out_;
    std::chrono::steady_clock::time_point last_;
};

}  // namespace

void World::frame(double dt) {
    PartClock clock(measureParts_ ? &partSeconds_ : nullptr);
    dt = std::clamp(dt, 0.0, kMaxFrameTime);
    ++frameCount_;
    scheduler_->beginFrame(frameCount_);
    unscaledDeltaTime_ = dt;
    deltaTime_ = dt * timeScale_;
    time_ += deltaTime_;
    unscaledTime_ += dt;

    runHooks(Phase::FrameStart);
    clock.lap(FramePart::FrameStart);
    if (timeScale_ > 0) {
        fixedAccumulator_ += deltaTime_;
        // The small slack keeps 1/60 s frames from losing a step to rounding.
        while (fixedAccumulator_ + 1e-9 >= fixedDeltaTime_) {
            fixedAccumulator_ -= fixedDeltaTime_;
            fixedStep();
        }
    }
    clock.lap(FramePart::Physics);
    runStartPass();
    clock.lap(FramePart::Start);
    runList(update_, [](Component* c) { c->Update(); }, "Update");
    clock.lap(FramePart::Update);
    scheduler_->runDue();
    clock.lap(FramePart::Routines);
    runHooks(Phase::Tweens);
    clock.lap(FramePart::Tweens);
    runList(late_, [](Component* c) { c->LateUpdate(); }, "LateUpdate");
    clock.lap(FramePart::LateUpdate);
    runHooks(Phase::Render);
    clock.lap(FramePart::Render);
    endOfFrame();
    clock.lap(FramePart::EndOfFrame);
}

void World::fixedStep() {
    inFixedStep_ = true;
    runList(fixed_, [](Component* c) { c->FixedUpdate(); }, "FixedUpdate");
    runHooks(Phase::FixedStep);
    inFixedStep_ = false;
}

void World::runStartPass() {
    // Components that become active during the pass start in it too.
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        auto* c = static_cast<Component*>(Object::resolve(pendingStart_[i]));
        if (!c) continue;
        c->pendingStart_ = false;
        if (c->started_ || !c->onEnableCalled_) continue;
        c->started_ = true;
        guarded(c, "Start", [c] { c->Start(); });
        if (c->onEnableCalled_) addToLists(*c);
    }
    pendingStart_.clear();
}

void World::addToLists(Component& c) {
    if (!(c.flags_ & Component::kNoUpdate)) update_.add(*this, c);
    if (!(c.flags_ & Component::kNoFixedUpdate)) fixed_.add(*this, c);
    if (!(c.flags_ & Component::kNoLateUpdate)) late_.add(*this, c);
}

// `call` is a lambda naming the hook, so each pass makes a direct virtual call. Components
// that join the list during the pass are called from the next one; one that leaves it (or
// goes) leaves a hole, and the base hooks take their component off themselves.
template <class Call>
void World::runList(CallList& list, Call call, const char* name) {
    const std::size_t n = list.items.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list.items[i];
        if (!c) continue;
        try {
            call(c);
        } catch (...) {
            reportException(c, name, std::current_exception());
        }
    }
    list.compact(*this);
}

void World::dropCall(Component& c, std::uint8_t noFlag) {
    c.flags_ |= noFlag;
    CallList& list = noFlag == Component::kNoUpdate ? update_ : noFlag == Component::kNoFixedUpdate ? fixed_ : late_;
    list.remove(*this, c);
}

void World::CallList::add(World& w, Component& c) {
    std::int32_t& at = w.record(c).*slot;
    if (at >= 0) return;
    at = static_cast<std::int32_t>(items.size());
    items.push_back(&c);
}

void World::CallList::remove(World& w, Component& c) {
    std::int32_t& at = w.record(c).*slot;
    if (at < 0) return;
    items[static_cast<std::size_t>(at)] = nullptr;
    at = -1;
    holes = true;
}

void World::CallList::compact(World& w) {
    if (!holes) return;
    std::size_t j = 0;
    for (Component* c : items)
        if (c) {
            w.record(*c).*slot = static_cast<std::int32_t>(j);
            items[j++] = c;
        }
    items.resize(j);
    holes = false;
}

void World::addRecord(Component& c) {
    std::uint32_t i;
    if (!freeRecords_.empty()) {
        i = freeRecords_.back();
        freeRecords_.pop_back();
        records_[i] = ComponentRecord{};
    } else {
        i = static_cast<std::uint32_t>(records_.size());
        records_.emplace_back();
    }
    c.setAux(i);
}

void World::removeRecord(Component& c) {
    if (std::uint32_t i = c.aux()) {
        // Whatever path freed it, nothing of the scheduler's may point at it afterwards.
        if (records_[i].routineCount > 0) scheduler_->stopAll(c);
        if (records_[i].scheduleCount > 0) scheduler_->dropSchedules(c);
        freeRecords_.push_back(i);
        c.setAux(0);
    }
}

void World::endOfFrame() {
    scheduler_->runEndOfFrame();
    destroyPending();
    runHooks(Phase::EndOfFrame);
    // A scene switch wakes the new scene's objects; what they destroy as they wake (the copy
    // of a single instance that the reloaded scene brings) goes in this frame, not the next.
    destroyPending();
}

void World::destroyPending() {
    // OnDestroy may queue more; they go in the same pass.
    for (std::size_t i = 0; i < pendingDestroy_.size(); ++i) {
        Object* obj = Object::resolve(pendingDestroy_[i]);
        if (auto* o = dynamic_cast<SceneObject*>(obj)) destroyNow(*o);
        else if (auto* c = dynamic_cast<Component*>(obj)) destroyNow(*c);
    }
    pendingDestroy_.clear();
}

int World::addHook(Phase phase, std::function<void()> f) {
    hooks_.push_back({nextHook_, phase, std::move(f)});
    return nextHook_++;
}

void World::removeHook(int id) {
    for (auto& h : hooks_)
        if (h.id == id) h.f = nullptr;
}

void World::runHooks(Phase phase) {
    const std::size_t n = hooks_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (hooks_[i].phase != phase || !hooks_[i].f) continue;
        auto f = hooks_[i].f;
        guarded(nullptr, "engine hook", f);
    }
    std::erase_if(hooks_, [](const Hook& h) { return !h.f; });
}

namespace detail {
std::size_t nextServiceSlot() {
    static std::atomic<std::size_t> next{0};
    return next++;
}
}  // namespace detail

void World::serviceCreated(std::size_t slot, std::unique_ptr<Service> s) {
    if (slot >= serviceSlots_.size()) serviceSlots_.resize(slot + 1, nullptr);
    serviceSlots_[slot] = s.get();
    services_.emplace_back(slot, std::move(s));
}

void World::reportException(const Component* c, std::string_view op, std::exception_ptr e) {
    std::string what;
    try {
        std::rethrow_exception(e);
    } catch (const MissingReference& ex) {
        // The level designer needs the field to set: find which of c's fields holds the Ref.
        what = ex.what();
        if (c && ex.ref())
            for (const FieldInfo& f : c->type().fields)
                if (std::string name = f.locate ? f.locate(c, ex.ref()) : std::string(); !name.empty()) {
                    what = ex.naming(name);
                    break;
                }
    } catch (const std::exception& ex) {
        what = ex.what();
    } catch (...) {
        what = "unknown exception";
    }
    std::string who = c ? c->typeName() + " on " + c->gameObject().path() : std::string("engine");
    log().error(who + ": " + std::string(op) + ": " + what);
}

}  // namespace engine
