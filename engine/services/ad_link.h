// engine/services/ad_link.h
// What an ad object needs of its DisplayAds service (its settings, trace lines, the event
// queue, the overlay), held without owning it: once the service is gone every call here
// does nothing, so an ad object kept past its world stays harmless.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/reflect/action_list.h"
#include "engine/services/ad_types.h"

namespace engine {

class DisplayAds;
class World;
struct DisplayAdsConfig;

class AdLink {
public:
    AdLink(std::weak_ptr<DisplayAds* const> service, AdKind kind, std::string unit)
        : service_(std::move(service)), kind_(kind), unit_(std::move(unit)) {}

    AdKind kind() const { return kind_; }
    const std::string& unit() const { return unit_; }
    void setUnit(std::string unit) { unit_ = std::move(unit); }

    DisplayAds* service() const;
    World* world() const;
    const DisplayAdsConfig* config() const;

    // An `ad-request`, `ad-show` or `ad-event` trace line with service, kind, unit, result.
    void trace(const char* event, std::string_view result, nlohmann::json extra = nlohmann::json::object()) const;
    // Writes the event's `ad-event` line (with `extra` fields), then calls its listeners.
    void deliver(Event<>& event, const char* result, nlohmann::json extra = nlohmann::json::object()) const;
    // A failed load: the `failed-to-load` line with its message, then the listeners.
    void deliverFailure(Event<const std::string&>& event, const std::string& message) const;
    // One load's outcome for its ad: filled sets `loaded` and tells onLoaded, otherwise
    // onFailed hears the error.
    void deliverLoad(bool filled, const std::string& error, bool& loaded, Event<>& onLoaded,
                     Event<const std::string&>& onFailed) const;
    // Runs f after `seconds` of unscaled time, in a later frame.
    void after(double seconds, std::function<void()> f) const;
    // The outcome of one load of this kind, after its configured time: filled, or the
    // configured error. The settings are taken now, so later changes affect later loads.
    void afterLoad(std::function<void(bool filled, const std::string& error)> outcome) const;
    // Opens the full-screen overlay for this ad (see DisplayAds::openOverlay).
    bool openOverlay(std::function<void()> onOpen, std::function<void(bool early)> onEnd,
                     std::function<void()> onClick) const;

private:
    std::weak_ptr<DisplayAds* const> service_;
    AdKind kind_;
    std::string unit_;
};

}  // namespace engine
