// engine/script/scheduler.cpp
#include "engine/script/scheduler.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/reflect/type_registry.h"

namespace engine {
namespace {
// Game time adds up frame by frame; this slack lets a 3 s wait end on the frame at 3 s.
constexpr double kTimeSlack = 1e-6;

// What a scheduled operation is called with.
const Arg kNone;

// Later due times sink; equal ones keep the order they were made in (serials rise).
bool later(const auto& a, const auto& b) { return a.due > b.due || (a.due == b.due && a.serial > b.serial); }
}  // namespace

detail::RoutineSlots* detail::g_routines = nullptr;
detail::ScheduleSlots* detail::g_schedules = nullptr;

void detail::RoutineSlots::fail(std::uint32_t slot, std::exception_ptr e) {
    for (auto& [s, error] : errors)
        if (s == slot) {
            error = std::move(e);
            return;
        }
    errors.emplace_back(slot, std::move(e));
}

std::exception_ptr detail::RoutineSlots::takeError(std::uint32_t slot) {
    for (std::size_t i = 0; i < errors.size(); ++i)
        if (errors[i].first == slot) {
            std::exception_ptr e = std::move(errors[i].second);
            errors.erase(errors.begin() + static_cast<std::ptrdiff_t>(i));
            return e;
        }
    return nullptr;
}

void detail::suspend(RoutineSlots& scheduler, std::uint32_t slot, Wait& wait, Routine::handle_type at) {
    static_cast<Scheduler&>(scheduler).suspend(slot, wait, at);
}

void detail::routineEnded(std::uint32_t slot) { static_cast<Scheduler*>(g_routines)->finish(slot); }

Scheduler::Scheduler(World& world) : world_(world) {
    detail::g_routines = this;
    detail::g_schedules = this;
}

Scheduler::~Scheduler() {
    // Frames hold component pointers; destroying them here runs no user code but locals'
    // destructors.
    for (auto& r : cold_) r.root = Routine();
    detail::g_routines = nullptr;
    detail::g_schedules = nullptr;
}

void Scheduler::TimeQueue::push(Timed t) {
    heap.push_back(t);
    std::push_heap(heap.begin(), heap.end(), later<Timed, Timed>);
}

Scheduler::Timed Scheduler::TimeQueue::pop() {
    std::pop_heap(heap.begin(), heap.end(), later<Timed, Timed>);
    Timed t = heap.back();
    heap.pop_back();
    return t;
}

bool Scheduler::TimeQueue::dueBy(double now) const { return !heap.empty() && now + kTimeSlack >= heap.front().due; }

RoutineId Scheduler::start(Component& owner, Routine routine, std::source_location where) {
    if (routine.done()) return {};
    // Routines belong to an active object (deactivating stops them): on an inactive one a
    // routine does not start at all.
    if (!owner.gameObject().activeInHierarchy()) {
        log().error(owner.typeName() + " on " + owner.gameObject().path() +
                    ": StartRoutine: the object is inactive, so the routine does not run");
        return {};
    }
    std::uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(hot.size());
        hot.emplace_back();
        cold_.emplace_back();
    }
    Hot& h = hot[slot];
    Cold& c = cold_[slot];
    c.root = std::move(routine);
    c.owner = owner.handle();
    c.where = where;
    h.serial = newSerial();
    h.inner = c.root.handle();
    ComponentRecord& rec = world_.record(owner);
    c.nextOfOwner = rec.firstRoutine;
    rec.firstRoutine = slot;
    ++rec.routineCount;
    c.root.handle().promise().slot = slot;
    ++running_;
    RoutineId id{slot, h.serial};
    resume(h.inner);   // runs up to the first wait, inside the caller
    return id;
}

void Scheduler::suspend(std::uint32_t slot, Wait& wait, Routine::handle_type at) {
    if (wait.kind == WaitKind::NextFrame) return waitNextFrame(at);
    at.promise().waitAt = Routine::promise_type::kElsewhere;
    const std::uint32_t serial = hot[slot].serial;
    const std::uint32_t now = parity;
    const double t = wait.seconds() > 0 ? wait.seconds() : 0;
    switch (wait.kind) {
        case WaitKind::NextFrame: break;
        case WaitKind::GameTime: freshGame_[now].push_back({world_.time() + t, slot, serial}); break;
        case WaitKind::RealTime: freshReal_[now].push_back({world_.unscaledTime() + t, slot, serial}); break;
        case WaitKind::Until:
            cold_[slot].until = wait.takeCondition();
            freshUntil_[now].push_back({slot, serial});
            break;
        case WaitKind::EndOfFrame: endOfFrame_.push({slot, serial}); break;
    }
}

// All a resume does beside the routine's own steps: the routine is marked running (so a
// stop waits for its next wait), and stops asked for meanwhile are carried out once it has
// suspended. A routine that returns has ended inside, from its final suspension.
inline void Scheduler::resume(Routine::handle_type h) {
    h.promise().waitAt = Routine::promise_type::kRunning;
    h.resume();
    if (!stops.empty()) [[unlikely]]
        settleStops();
}

void Scheduler::halt(std::uint32_t slot) {
    if (running(slot)) stops.push_back({slot, hot[slot].serial});
    else finish(slot);
}

void Scheduler::settleStops() {
    // Finishing runs the frames' destructors, which may ask for more stops.
    for (std::size_t i = 0; i < stops.size();) {
        const Entry e = stops[i];
        if (resumable(e) && running(e.slot)) {
            ++i;   // still on the way to its next wait, further out
            continue;
        }
        stops[i] = stops.back();
        stops.pop_back();
        if (resumable(e)) finish(e.slot);
    }
}

void Scheduler::finish(std::uint32_t slot) {
    Hot& h = hot[slot];
    if (h.serial == 0) return;
    // Out of the next-frame list it waits in, so that list never holds a freed frame.
    if (const std::uint32_t at = h.inner.promise().waitAt; at < Routine::promise_type::kElsewhere)
        nextFrame[at & 1].items[at >> 1] = nullptr;
    Cold& c = cold_[slot];
    std::exception_ptr error = errors.empty() ? nullptr : takeError(slot);
    Component* owner = static_cast<Component*>(Object::resolve(c.owner));
    const char* where = c.where.function_name();
    Routine dead = std::move(c.root);
    h.serial = 0;
    h.inner = {};
    c.until = nullptr;
    free_.push_back(slot);
    --running_;
    if (owner) {
        --world_.record(*owner).routineCount;
        unlinkRoutine(*owner, slot);
    }
    dead = Routine();   // destroys the frame, after the record is already free
    if (error) World::reportException(owner, std::string("routine started in ") + where, error);
}

void Scheduler::stop(RoutineId id) {
    if (!id || id.slot >= hot.size() || hot[id.slot].serial != id.serial) return;
    halt(id.slot);
}

void Scheduler::unlinkRoutine(Component& owner, std::uint32_t slot) {
    std::uint32_t* link = &world_.record(owner).firstRoutine;
    while (*link && *link != slot) link = &cold_[*link].nextOfOwner;
    if (*link) *link = cold_[slot].nextOfOwner;
    cold_[slot].nextOfOwner = 0;
}

void Scheduler::stopAll(Component& owner) {
    for (std::uint32_t i = world_.record(owner).firstRoutine; i;) {
        std::uint32_t next = cold_[i].nextOfOwner;
        halt(i);
        i = next;
    }
}

void Scheduler::runDue() {
    // Waits begun in the last frame; those begun in this one went to the other lists.
    const std::uint32_t last = parity ^ 1;
    // Nothing is added to this list while it runs: new waits go to this frame's. Stopped
    // routines leave nulls in it, also while it runs.
    List<Routine::handle_type>& ready = nextFrame[last];
    for (std::uint32_t i = 0; i < ready.count; ++i)
        if (const Routine::handle_type h = ready.items[i]) resume(h);
    ready.clear();
    runTimed(gameTime_, freshGame_[last], world_.time());
    runTimed(realTime_, freshReal_[last], world_.unscaledTime());
    runConditions();

    // Schedules due now; those added while firing wait for a later frame.
    const double now = world_.time();
    while (scheduleTime_.dueBy(now)) {
        const Timed t = scheduleTime_.pop();
        if (schedules_[t.slot].serial == t.serial) fire({t.slot, t.serial});
    }
    List<Entry>& fresh = freshSchedules[last];
    const double dueBy = now + kTimeSlack;
    for (const Entry e : fresh) {
        const Schedule& s = schedules_[e.slot];
        if (s.serial != e.serial) continue;
        if (dueBy >= s.due) fire(e);
        else scheduleTime_.push({s.due, e.slot, e.serial});
    }
    fresh.clear();
}

void Scheduler::runTimed(TimeQueue& queue, std::vector<Timed>& fresh, double now) {
    while (queue.dueBy(now)) {
        const Timed t = queue.pop();
        if (resumable({t.slot, t.serial})) resume(hot[t.slot].inner);
    }
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        const Timed t = fresh[i];
        if (!resumable({t.slot, t.serial})) continue;
        if (now + kTimeSlack >= t.due) resume(hot[t.slot].inner);
        else queue.push(t);
    }
    fresh.clear();
}

void Scheduler::runConditions() {
    std::vector<Entry>& fresh = freshUntil_[parity ^ 1];
    until_.insert(until_.end(), fresh.begin(), fresh.end());
    fresh.clear();
    // Resumed routines' new conditions go to this frame's fresh list, so until_ holds still.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < until_.size(); ++i) {
        const Entry e = until_[i];
        if (!resumable(e)) continue;
        bool ready = false;
        try {
            const auto& pred = cold_[e.slot].until;
            ready = !pred || (*pred)();
        } catch (...) {
            World::reportException(static_cast<Component*>(Object::resolve(cold_[e.slot].owner)),
                                   "routine wait condition", std::current_exception());
            finish(e.slot);
            continue;
        }
        if (!ready) {
            until_[kept++] = e;
            continue;
        }
        cold_[e.slot].until = nullptr;
        resume(hot[e.slot].inner);
    }
    until_.resize(kept);
}

void Scheduler::runEndOfFrame() {
    if (endOfFrame_.empty()) return;
    // Waits begun while these resume are for the end of the next frame.
    std::swap(endOfFrameRun_, endOfFrame_);
    for (const Entry e : endOfFrameRun_)
        if (resumable(e)) resume(hot[e.slot].inner);
    endOfFrameRun_.clear();
}

bool Scheduler::schedule(Component& owner, std::string_view op, double seconds) {
    // The firing schedule taken back for later than the next frame (or with this frame's
    // list full): due anew, and with a new serial, which places it among equal due times as
    // made now.
    if (&owner == firingOwner && detail::sameName(*firingName, op)) {
        firingOwner = nullptr;
        requeue(firing.slot, seconds);
        return true;
    }
    // A component that schedules itself again asks for the same operation every time.
    if (&owner.type() == lastType_ && detail::sameName(lastOp_->name, op)) {
        add(owner, *lastOp_, seconds);
        return true;
    }
    if (const OpInfo* info = owner.type().op(op, ArgKind::None)) {
        lastType_ = &owner.type();
        lastOp_ = info;
        add(owner, *info, seconds);
        return true;
    }
    log().error(owner.typeName() + " on " + owner.gameObject().path() + ": cannot schedule \"" + std::string(op) +
                "\": no such operation without arguments");
    return false;
}

inline void Scheduler::add(Component& owner, const OpInfo& op, double seconds) {
    if (!freeSchedule_) growSchedules();
    const std::uint32_t slot = freeSchedule_ - 1;
    Schedule& s = schedules_[slot];
    freeSchedule_ = s.next;
    ComponentRecord& rec = world_.record(owner);
    s.owner = &owner;
    s.op = &op;
    s.next = rec.firstSchedule;
    rec.firstSchedule = slot + 1;
    ++rec.scheduleCount;
    ++scheduled_;
    requeue(slot, seconds);
}

void Scheduler::requeue(std::uint32_t slot, double seconds) {
    Schedule& s = schedules_[slot];
    s.due = world_.time() + std::max(0.0, seconds);   // NaN counts as 0
    s.serial = newSerial();
    freshSchedules[parity].push({slot, s.serial});
}

void Scheduler::growSchedules() {
    const auto first = static_cast<std::uint32_t>(schedules_.size());
    schedules_.resize(std::max<std::size_t>(64, 2 * schedules_.size()));
    for (auto i = static_cast<std::uint32_t>(schedules_.size()); i-- > first;) {
        schedules_[i].next = freeSchedule_;
        freeSchedule_ = i + 1;
    }
}

inline void Scheduler::fire(Entry e) {
    const Schedule& s = schedules_[e.slot];
    Component* c = s.owner;
    const OpInfo* op = s.op;
    // No longer pending, but kept with its serial on its owner's chain until the operation
    // has run, for the operation to take back.
    firingOwner = c;
    firingName = &op->name;
    firing = e;
    try {
        op->call(c, kNone);
    } catch (...) {
        World::reportException(c, op->name, std::current_exception());
    }
    // Not scheduled again, nor dropped with its owner inside.
    if (firingOwner) {
        firingOwner = nullptr;
        release(e.slot, c);
    }
}

void Scheduler::release(std::uint32_t slot, Component* owner) {
    Schedule& s = schedules_[slot];
    if (!s.owner) return;
    if (s.serial) --scheduled_;
    if (firingOwner && firing.slot == slot) firingOwner = nullptr;
    s.owner = nullptr;
    s.serial = 0;
    ComponentRecord& rec = world_.record(*owner);
    --rec.scheduleCount;
    std::uint32_t* link = &rec.firstSchedule;
    while (*link && *link != slot + 1) link = &schedules_[*link - 1].next;
    if (*link) *link = s.next;
    s.next = freeSchedule_;
    freeSchedule_ = slot + 1;
}

void Scheduler::cancel(Component& owner, std::string_view op) {
    for (std::uint32_t i = world_.record(owner).firstSchedule; i;) {
        std::uint32_t next = schedules_[i - 1].next;
        if (pending(i - 1) && schedules_[i - 1].op->name == op) release(i - 1, &owner);
        i = next;
    }
}

bool Scheduler::isScheduled(const Component& owner, std::string_view op) const {
    for (std::uint32_t i = world_.record(owner).firstSchedule; i; i = schedules_[i - 1].next)
        if (pending(i - 1) && schedules_[i - 1].op->name == op) return true;
    return false;
}

void Scheduler::dropSchedules(Component& owner) {
    ComponentRecord& rec = world_.record(owner);
    while (rec.firstSchedule) release(rec.firstSchedule - 1, &owner);
    rec.scheduleCount = 0;
}

}  // namespace engine
