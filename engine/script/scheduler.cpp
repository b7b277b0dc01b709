// engine/script/scheduler.cpp
#include "engine/script/scheduler.h"

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/reflect/type_registry.h"

namespace engine {
namespace {
// Game time adds up frame by frame; this slack lets a 3 s wait end on the frame at 3 s.
constexpr double kTimeSlack = 1e-6;
}

void Wait::await_suspend(Routine::handle_type h) {
    auto& p = h.promise();
    p.scheduler->suspend(p.slot, std::move(*this), h);
}

Scheduler::~Scheduler() {
    // Frames hold component pointers; destroying them here runs no user code but locals'
    // destructors.
    for (auto& r : records_) r.root = Routine();
}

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
        slot = static_cast<std::uint32_t>(records_.size());
        records_.emplace_back();
    }
    Record& r = records_[slot];
    r.root = std::move(routine);
    r.owner = &owner;
    r.ownerHandle = owner.handle();
    r.where = where;
    r.serial = nextSerial_++;
    r.kind = WaitKind::NextFrame;
    r.resumeAt = r.root.handle();
    r.frame = world_.frameCount();
    r.stopRequested = false;
    r.nextOfOwner = owner.firstRoutine_;
    owner.firstRoutine_ = slot;
    auto& p = r.root.handle().promise();
    p.scheduler = this;
    p.slot = slot;
    ++owner.routineCount_;
    ++running_;
    RoutineId id{slot, r.serial};
    resume(slot);   // runs up to the first wait, inside the caller
    return id;
}

void Scheduler::suspend(std::uint32_t slot, Wait&& wait, std::coroutine_handle<> resumeAt) {
    Record& r = records_[slot];
    r.kind = wait.kind;
    r.frame = world_.frameCount();
    r.resumeAt = resumeAt;
    r.until = std::move(wait.until);
    double t = wait.seconds > 0 ? wait.seconds : 0;
    r.due = wait.kind == WaitKind::RealTime ? world_.unscaledTime() + t : world_.time() + t;
}

void Scheduler::resume(std::uint32_t slot) {
    records_[slot].running = true;
    auto h = records_[slot].resumeAt;
    h.resume();
    // The vector may have grown inside; index again.
    Record& r = records_[slot];
    r.running = false;
    if (r.root.done() || r.stopRequested) finish(slot);
}

void Scheduler::finish(std::uint32_t slot) {
    Record& r = records_[slot];
    if (r.serial == 0) return;
    std::exception_ptr error = r.root.done() ? r.root.handle().promise().exception : nullptr;
    Component* owner = static_cast<Component*>(Object::resolve(r.ownerHandle));
    std::string where = r.where.function_name();
    Routine dead = std::move(r.root);
    r.serial = 0;
    r.until = nullptr;
    r.owner = nullptr;
    free_.push_back(slot);
    --running_;
    if (owner) {
        --owner->routineCount_;
        unlinkRoutine(*owner, slot);
    }
    dead = Routine();   // destroys the frame, after the record is already free
    if (error) World::reportException(owner, "routine started in " + where, error);
}

void Scheduler::stop(RoutineId id) {
    if (!id || id.slot >= records_.size() || records_[id.slot].serial != id.serial) return;
    Record& r = records_[id.slot];
    if (r.running) r.stopRequested = true;   // ends at its next wait
    else finish(id.slot);
}

void Scheduler::unlinkRoutine(Component& owner, std::uint32_t slot) {
    std::uint32_t* link = &owner.firstRoutine_;
    while (*link && *link != slot) link = &records_[*link].nextOfOwner;
    if (*link) *link = records_[slot].nextOfOwner;
    records_[slot].nextOfOwner = 0;
}

void Scheduler::stopAll(Component& owner) {
    for (std::uint32_t i = owner.firstRoutine_; i;) {
        std::uint32_t next = records_[i].nextOfOwner;
        if (records_[i].running) records_[i].stopRequested = true;
        else finish(i);
        i = next;
    }
}

bool Scheduler::due(const Record& r) const {
    if (r.frame >= world_.frameCount()) return false;
    switch (r.kind) {
        case WaitKind::NextFrame: return true;
        case WaitKind::GameTime: return world_.time() + kTimeSlack >= r.due;
        case WaitKind::RealTime: return world_.unscaledTime() + kTimeSlack >= r.due;
        case WaitKind::Until: return !r.until || r.until();
        case WaitKind::EndOfFrame: return false;
    }
    return false;
}

void Scheduler::runDue() {
    const std::size_t n = records_.size();
    for (std::uint32_t i = 1; i < n; ++i) {
        Record& r = records_[i];
        if (r.serial == 0 || r.running || r.stopRequested) continue;
        bool ready = false;
        try {
            ready = due(r);
        } catch (...) {
            World::reportException(static_cast<Component*>(Object::resolve(r.ownerHandle)), "routine wait condition",
                                   std::current_exception());
            finish(i);
            continue;
        }
        if (ready) resume(i);
    }

    // Schedules due now; those added while firing wait for a later frame.
    const std::size_t m = schedules_.size();
    for (std::uint32_t i = 0; i < m; ++i) {
        Entry& e = schedules_[i];
        if (!e.live || e.frame >= world_.frameCount() || world_.time() + kTimeSlack < e.due) continue;
        auto* c = static_cast<Component*>(Object::resolve(e.ownerHandle));
        const OpInfo* op = e.op;
        release(i);
        if (c) World::guarded(c, op->name, [&] { op->call(c, Arg{}); });
    }
}

void Scheduler::runEndOfFrame() {
    const std::size_t n = records_.size();
    for (std::uint32_t i = 1; i < n; ++i) {
        Record& r = records_[i];
        if (r.serial != 0 && !r.running && !r.stopRequested && r.kind == WaitKind::EndOfFrame) resume(i);
    }
}

bool Scheduler::schedule(Component& owner, std::string_view op, double seconds) {
    const OpInfo* info = owner.type().op(op, ArgKind::None);
    if (!info) {
        log().error(owner.typeName() + " on " + owner.gameObject().path() + ": cannot schedule \"" + std::string(op) +
                    "\": no such operation without arguments");
        return false;
    }
    std::uint32_t slot;
    if (!freeSchedules_.empty()) {
        slot = freeSchedules_.back();
        freeSchedules_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(schedules_.size());
        schedules_.emplace_back();
    }
    Entry& e = schedules_[slot];
    e.owner = &owner;
    e.ownerHandle = owner.handle();
    e.op = info;
    e.due = world_.time() + (seconds > 0 ? seconds : 0);
    e.frame = world_.frameCount();
    e.live = true;
    e.nextOfOwner = owner.firstSchedule_;
    owner.firstSchedule_ = slot + 1;
    ++owner.scheduleCount_;
    ++scheduled_;
    return true;
}

void Scheduler::release(std::uint32_t slot) {
    Entry& e = schedules_[slot];
    if (!e.live) return;
    e.live = false;
    --scheduled_;
    if (Object::resolve(e.ownerHandle) == e.owner) {
        Component& owner = *e.owner;
        --owner.scheduleCount_;
        std::uint32_t* link = &owner.firstSchedule_;
        while (*link && *link != slot + 1) link = &schedules_[*link - 1].nextOfOwner;
        if (*link) *link = e.nextOfOwner;
    }
    e.nextOfOwner = 0;
    freeSchedules_.push_back(slot);
}

void Scheduler::cancel(Component& owner, std::string_view op) {
    for (std::uint32_t i = owner.firstSchedule_; i;) {
        std::uint32_t next = schedules_[i - 1].nextOfOwner;
        if (schedules_[i - 1].op->name == op) release(i - 1);
        i = next;
    }
}

bool Scheduler::isScheduled(const Component& owner, std::string_view op) const {
    for (std::uint32_t i = owner.firstSchedule_; i; i = schedules_[i - 1].nextOfOwner)
        if (schedules_[i - 1].op->name == op) return true;
    return false;
}

void Scheduler::dropSchedules(Component& owner) {
    while (owner.firstSchedule_) release(owner.firstSchedule_ - 1);
    owner.scheduleCount_ = 0;
}

}  // namespace engine
