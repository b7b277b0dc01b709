// engine/services/ad_link.cpp
#include "engine/services/ad_link.h"

#include "engine/log/trace.h"
#include "engine/services/display_ads.h"

namespace engine {

// Connects one ad object to its DisplayAds service through a weak reference that is looked up
// again on each use. The lock yields a shared pointer to a cell holding a raw DisplayAds pointer,
// so it keeps the cell alive and not the service itself. Timers, load outcomes and the overlay
// pass through this lookup and drop their callbacks when it gives null.
DisplayAds* AdLink::service() const {
    auto s = service_.lock();
    return s ? *s : nullptr;
}

World* AdLink::world() const {
    DisplayAds* s = service();
    return s ? &s->world_ : nullptr;
}

const DisplayAdsConfig* AdLink::config() const {
    DisplayAds* s = service();
    return s ? &s->config_ : nullptr;
}

void AdLink::trace(const char* event, std::string_view result, nlohmann::json extra) const {
    World* w = world();
    if (!w) return;
    nlohmann::json fields = {{"service", "display"}, {"kind", adKindName(kind_)}, {"unit", unit_}, {"result", result}};
    // Extra fields go in last, so one named like a standard field, such as "result", replaces it.
    for (auto& [k, v] : extra.items()) fields[k] = v;
    w->service<Trace>().write(event, std::move(fields));
}

void AdLink::deliver(Event<>& event, const char* result, nlohmann::json extra) const {
    trace("ad-event", result, std::move(extra));
    event.Invoke();
}

void AdLink::deliverFailure(Event<const std::string&>& event, const std::string& message) const {
    trace("ad-event", "failed-to-load", {{"message", message}});
    event.Invoke(message);
}

void AdLink::deliverLoad(bool filled, const std::string& error, bool& loaded, Event<>& onLoaded,
                         Event<const std::string&>& onFailed) const {
    if (filled) {
        // Set before the listeners run, so one that checks the flag already sees the ad as loaded;
        // a failed load leaves the flag as it was.
        loaded = true;
        deliver(onLoaded, "loaded");
    } else {
        deliverFailure(onFailed, error);
    }
}

void AdLink::after(double seconds, std::function<void()> f) const {
    if (DisplayAds* s = service()) s->queue_.after(seconds, std::move(f));
}

void AdLink::afterLoad(std::function<void(bool filled, const std::string& error)> outcome) const {
    DisplayAds* s = service();
    if (!s) return;
    const AdFillConfig& fill = s->config_.fillFor(kind_);
    // Copies the outcome and error text into the callback, since `fill` refers into the service's
    // settings, which may change before the time is up.
    s->queue_.after(fill.loadSeconds,
                    [outcome = std::move(outcome), filled = fill.fill, error = fill.error] { outcome(filled, error); });
}

bool AdLink::openOverlay(std::function<void()> onOpen, std::function<void(bool early)> onEnd,
                         std::function<void()> onClick) const {
    DisplayAds* s = service();
    return s && s->openOverlay(kind_, unit_, std::move(onOpen), std::move(onEnd), std::move(onClick));
}

}  // namespace engine
