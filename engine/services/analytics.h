// engine/services/analytics.h
// Stand-in for the outside analytics service: custom events with a few values, the user's
// gender and birth year. Everything goes to the trace as `analytics` lines. A World service.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"

namespace engine {

// Values fixed: the game passes them as numbers.
enum class Gender { Male = 0, Female = 1, Unknown = 2 };
const char* genderName(Gender gender);   // "Male", "Female", "Unknown"

enum class AnalyticsResult { Ok, InvalidData };

// Trace lines: {"call": "customEvent", "value": NAME, "params": {...}, "result": "ok"},
// {"call": "setUserGender", "value": "Female"}, {"call": "setUserBirthYear", "value": 1990}.
class Analytics final : public Service {
public:
    explicit Analytics(World& world) : world_(world) {}

    // `values` is an object of strings, numbers and booleans (or null for none); an empty
    // name or any other value is refused as InvalidData, still traced.
    AnalyticsResult customEvent(const std::string& name, const nlohmann::json& values = nullptr);
    void setUserGender(Gender gender);
    void setUserBirthYear(int year);

    int customEventCount() const { return customEvents_; }
    std::optional<Gender> userGender() const { return gender_; }
    std::optional<int> userBirthYear() const { return birthYear_; }

private:
    World& world_;
    int customEvents_ = 0;
    std::optional<Gender> gender_;
    std::optional<int> birthYear_;
};

}  // namespace engine
