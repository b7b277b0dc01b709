// engine/services/analytics.cpp
#include "engine/services/analytics.h"

#include "engine/log/trace.h"

namespace engine {

// Checks, keeps and traces what the game reports about its user and events. A custom event is
// counted if it passes the check, but is traced either way; the setters overwrite the last value
// and trace it. Gender names serve the trace, and a number cast from outside the enum falls
// through to "Unknown".
const char* genderName(Gender gender) {
    switch (gender) {
        case Gender::Male: return "Male";
        case Gender::Female: return "Female";
        case Gender::Unknown: return "Unknown";
    }
    return "Unknown";
}

AnalyticsResult Analytics::customEvent(const std::string& name, const nlohmann::json& values) {
    bool valid = !name.empty() && (values.is_null() || values.is_object());
    // Looks at the top level alone: {"level": 3, "won": true} passes, while one list, nested
    // object or null among the values refuses the whole event.
    if (valid && values.is_object())
        for (auto& [key, value] : values.items())
            valid = valid && (value.is_string() || value.is_number() || value.is_boolean());
    const AnalyticsResult result = valid ? AnalyticsResult::Ok : AnalyticsResult::InvalidData;
    if (valid) ++customEvents_;
    world_.service<Trace>().write("analytics", {{"call", "customEvent"},
                                                {"value", name},
                                                {"params", values.is_null() ? nlohmann::json::object() : values},
                                                {"result", valid ? "ok" : "invalid-data"}});
    return result;
}

void Analytics::setUserGender(Gender gender) {
    gender_ = gender;
    world_.service<Trace>().write("analytics", {{"call", "setUserGender"}, {"value", genderName(gender)}});
}

void Analytics::setUserBirthYear(int year) {
    birthYear_ = year;
    world_.service<Trace>().write("analytics", {{"call", "setUserBirthYear"}, {"value", year}});
}

}  // namespace engine
