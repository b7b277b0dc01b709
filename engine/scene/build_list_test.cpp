// engine/scene/build_list_test.cpp
// Reading content/build.json: a broken file is refused with one line naming it.
#include "engine/scene/build_list.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace engine {
namespace {

TEST(BuildList, BrokenFilesAreRefusedWithOneLine) {
    struct Case {
        const char* text;
        const char* error;   // after the file's path
    };
    const Case cases[] = {
        {"{\"scenes\": [\"A\"],}", ": not valid JSON: "},
        {"{\"scenes\": [\"A\"], \"settings\": {\"wait\": 1e999}}", ": not valid JSON: "},
        {"{\"scenes\": \"A\"}", ": /scenes: expected an array of scene names"},
    };
    const auto file = std::filesystem::temp_directory_path() / ("shipyard-build-" + std::to_string(::getpid()) + ".json");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::ofstream(file) << c.text;
        BuildList list;
        std::string error;
        EXPECT_FALSE(BuildList::read(file, list, error));
        EXPECT_EQ(error.rfind(file.string() + c.error, 0), 0u) << error;
    }
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace engine
