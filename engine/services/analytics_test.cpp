// engine/services/analytics_test.cpp
// The analytics stand-in: what it keeps, what it refuses, and its trace lines.
#include "engine/services/analytics.h"

#include <gtest/gtest.h>

#include "engine/log/trace.h"

namespace engine {
namespace {

// Runs the analytics service in a plain World and checks its return values, its getters and the
// lines it leaves in the trace. Accepted calls must be kept and traced in call order; refused
// events must be traced too but not counted. Genders are checked by number, because the game
// passes them that way.
TEST(Analytics, CallsAreKeptAndTraced) {
    World world;
    auto& analytics = world.service<Analytics>();
    EXPECT_EQ(analytics.customEvent("MainMenu"), AnalyticsResult::Ok);
    EXPECT_EQ(analytics.customEvent("LevelDone", {{"level", 3}, {"won", true}}), AnalyticsResult::Ok);
    analytics.setUserGender(Gender::Female);
    analytics.setUserBirthYear(1990);
    EXPECT_EQ(analytics.customEventCount(), 2);
    EXPECT_EQ(analytics.userGender(), Gender::Female);
    EXPECT_EQ(analytics.userBirthYear(), 1990);

    auto lines = world.service<Trace>().events("analytics");
    // Stops the test on a wrong count, since the lines are indexed below.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["call"], "customEvent");
    EXPECT_EQ(lines[0]["value"], "MainMenu");
    EXPECT_EQ(lines[0]["params"], nlohmann::json::object());
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(lines[1]["params"], (nlohmann::json{{"level", 3}, {"won", true}}));
    EXPECT_EQ(lines[2]["call"], "setUserGender");
    EXPECT_EQ(lines[2]["value"], "Female");
    EXPECT_EQ(lines[3]["call"], "setUserBirthYear");
    EXPECT_EQ(lines[3]["value"], 1990);
}

TEST(Analytics, MalformedCustomEventsAreRefused) {
    World world;
    auto& analytics = world.service<Analytics>();
    struct Case {
        std::string name;
        nlohmann::json values;
    };
    // The first case fails on its name alone, as null values are allowed; the others have a good
    // name and fail on values that are no object or that hold a nested object or list.
    const std::vector<Case> cases = {
        {"", nullptr},
        {"Event", nlohmann::json::array({1, 2})},
        {"Event", 5},
        {"Event", {{"nested", {{"a", 1}}}}},
        {"Event", {{"list", nlohmann::json::array({1})}}},
    };
    for (const Case& c : cases) EXPECT_EQ(analytics.customEvent(c.name, c.values), AnalyticsResult::InvalidData) << c.values;
    EXPECT_EQ(analytics.customEventCount(), 0);
    for (auto& line : world.service<Trace>().events("analytics")) EXPECT_EQ(line["result"], "invalid-data");
}

TEST(Analytics, GenderNamesFollowTheirValues) {
    EXPECT_STREQ(genderName(static_cast<Gender>(0)), "Male");
    EXPECT_STREQ(genderName(static_cast<Gender>(1)), "Female");
    EXPECT_STREQ(genderName(static_cast<Gender>(2)), "Unknown");
}

}  // namespace
}  // namespace engine
