// engine/services/delay_queue.cpp
#include "engine/services/delay_queue.h"

#include <algorithm>

#include "engine/core/world.h"

namespace engine {
namespace {

// Sixty frames of 1/60 s add up to a hair under 1 s; this much counts as on time.
constexpr double kSlack = 1e-9;

}  // namespace

DelayQueue::DelayQueue(World& world) : world_(world) {
    hook_ = world_.addHook(Phase::FrameStart, [this] { run(); });
}

DelayQueue::~DelayQueue() { world_.removeHook(hook_); }

void DelayQueue::after(double seconds, std::function<void()> f) {
    entries_.push_back({world_.unscaledTime() + std::max(0.0, seconds), world_.frameCount(), nextOrder_++, std::move(f)});
}

void DelayQueue::run() {
    if (entries_.empty()) return;
    const double now = world_.unscaledTime() + kSlack;
    const std::uint64_t frame = world_.frameCount();
    auto isDue = [&](const Entry& e) { return e.frame < frame && e.due <= now; };
    if (std::none_of(entries_.begin(), entries_.end(), isDue)) return;

    ready_.clear();
    auto keep = std::stable_partition(entries_.begin(), entries_.end(), [&](const Entry& e) { return !isDue(e); });
    std::move(keep, entries_.end(), std::back_inserter(ready_));
    entries_.erase(keep, entries_.end());
    std::sort(ready_.begin(), ready_.end(),
              [](const Entry& a, const Entry& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
    // Callbacks may queue more; those land in entries_ and wait for a later frame.
    for (auto& e : ready_) World::guarded(nullptr, "ad service event", e.f);
    ready_.clear();
}

}  // namespace engine
