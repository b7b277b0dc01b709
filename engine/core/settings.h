// engine/core/settings.h
// The app's settings: the build list's "settings" object with command-line overrides on top
// (bundleId, platform, promoHost, privacyHost, storeHosts, devBuild, seed, ...).
// A World service, filled by the app before the first scene loads.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"

namespace engine {

class Settings final : public Service {
public:
    explicit Settings(World&) {}

    nlohmann::json values = nlohmann::json::object();

    std::string getString(const std::string& key, const std::string& def = "") const {
        auto it = values.find(key);
        return it != values.end() && it->is_string() ? it->get<std::string>() : def;
    }
    bool getBool(const std::string& key, bool def = false) const {
        auto it = values.find(key);
        return it != values.end() && it->is_boolean() ? it->get<bool>() : def;
    }
    long long getInt(const std::string& key, long long def = 0) const {
        auto it = values.find(key);
        return it != values.end() && it->is_number_integer() ? it->get<long long>() : def;
    }
    // Content folder, for anything that reads assets at run time.
    std::string contentDir = "content";
};

}  // namespace engine
