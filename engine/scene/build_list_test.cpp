// engine/scene/build_list_test.cpp
// Reading content/build.json: a broken file is refused with one line naming it.
#include "engine/scene/build_list.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace engine {
namespace {

// Checks that broken build lists are refused with the right message and good ones kept whole. The
// broken texts go through a real file, so the path in the error is tested as well; the good one is
// parsed from memory.
TEST(BuildList, BrokenFilesAreRefusedWithOneLine) {
    struct Case {
        std::string text;
        const char* error;   // after the file's path
    };
    // 1e999 is well-formed but too large for a double, and must be refused all the same. The last
    // case nests 100000 arrays, which has to end in an error and not exhaust the stack.
    const Case cases[] = {
        {"{\"scenes\": [\"A\"],}", ": not valid JSON: "},
        {"{\"scenes\": [\"A\"], \"settings\": {\"wait\": 1e999}}", ": not valid JSON: "},
        {"{\"scenes\": \"A\"}", ": /scenes: expected an array of scene names"},
        {"{\"scenes\": [\"A\"], \"settings\": {\"bundleId\": 5}}", ": /settings/bundleId: expected a string, got 5"},
        {"{\"scenes\": [\"A\"], \"settings\": {\"devBuild\": \"yes\"}}",
         ": /settings/devBuild: expected true or false, got \"yes\""},
        {"{\"scenes\": [\"A\"], \"settings\": {\"storeHosts\": [\"https://a\"]}}",
         ": /settings/storeHosts: expected an object, got [\"https://a\"]"},
        {"{\"scenes\": [\"A\"], \"settings\": {\"sceneObjectLimit\": 2.5}}",
         ": /settings/sceneObjectLimit: expected a whole number, got 2.5"},
        {"{\"scenes\": [\"A\"], \"settings\": {\"sceneObjectLimit\": 0}}",
         ": /settings/sceneObjectLimit: expected a whole number of 1 or more, got 0"},
        {"{\"scenes\": [\"A\"], \"scenes\": [\"B\"]}", ": /scenes: duplicate key \"scenes\""},
        {"{\"scenes\": [\"A\"], \"settings\": " + std::string(100000, '[') + std::string(100000, ']') + "}",
         ": /settings/0/0/0/0"},
    };
    // The process id keeps test runs going on at the same time from overwriting each other's file.
    const auto file = std::filesystem::temp_directory_path() / ("shipyard-build-" + std::to_string(::getpid()) + ".json");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 80));
        // The temporary stream closes at the end of the statement, so the text is on file before
        // it is read; opening it again discards the previous case.
        std::ofstream(file) << c.text;
        BuildList list;
        std::string error;
        EXPECT_FALSE(BuildList::read(file, list, error));
        // Finding the text at position 0 makes this a starts-with test, so the parser's own
        // wording after the prefix is free to vary.
        EXPECT_EQ(error.rfind(file.string() + c.error, 0), 0u) << error;
    }
    std::filesystem::remove(file);
}

TEST(BuildList, SettingsOfTheRightTypesAndUnknownOnesAreKept) {
    BuildList list;
    std::string error;
    ASSERT_TRUE(BuildList::parse(R"({"scenes": ["A", "B"], "settings": {"bundleId": "com.x", "devBuild": true,
        "sceneObjectLimit": 20, "storeHosts": {}, "somethingNew": [1, 2]}})", "build.json", list, error)) << error;
    EXPECT_EQ(list.scenes, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(list.settings["sceneObjectLimit"], 20);
    EXPECT_EQ(list.settings["somethingNew"], nlohmann::json::array({1, 2}));
}

}  // namespace
}  // namespace engine
