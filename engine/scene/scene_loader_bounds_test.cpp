// engine/scene/scene_loader_bounds_test.cpp
// Hostile scene files: nesting far past the bound, duplicate keys, numbers no field can
// hold, template paths that leave the content folder or name no regular file, template
// chains that double at each step or nest without end. Each is refused with its pointer,
// quickly, building nothing.
#include "engine/scene/scene_loader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>

#include "engine/core/settings.h"
#include "engine/scene/scene_test_fixture.h"

namespace engine {
namespace {

using testing::ContentDir;

// Runs the loader on broken and oversized scene files written to a content folder and checks that
// each is refused with the expected error and leaves no objects. The first test walks a table of
// single bad files; two more generate template chains, one that grows by doubling and one that
// nests too deep. The last test is the counterpart: unusual but valid paths and a large float must
// still load. The helpers here build long inputs and shorten error lists for failure output.
std::string repeat(const std::string& s, std::size_t n) {
    std::string out;
    out.reserve(s.size() * n);
    for (std::size_t i = 0; i < n; ++i) out += s;
    return out;
}

// Cut to 400 characters per error, since the pointer into a value nested 100 000 deep can be huge.
// The start of an error, which the tests look at, is kept.
std::string all(const LoadResult& r) {
    std::string out;
    for (const std::string& e : r.errors) out += e.substr(0, 400) + "\n";
    return out;
}

TEST(SceneLoaderBounds, HostileSceneIsRefusedWithItsPointer) {
    struct Case {
        const char* name;
        std::string scene;
        std::string error;   // the start of the first error line
    };
    // Leaves five brackets open, so each case that uses it adds one field and closes with "}]}]}".
    const std::string component = R"({"objects": [{"name": "A", "components": [{"type": "Panel", )";
    const Case cases[] = {
        {"children 100 000 deep",
         R"({"objects": [)" + repeat(R"({"name": "a", "children": [)", 100000) + repeat("]}", 100000) + "]}",
         "scenes/H.json: /objects/0/children/0/children/0/"},
        {"a field value 100 000 deep", component + R"("title": )" + repeat("[", 100000) + repeat("]", 100000) + "}]}]}",
         "scenes/H.json: /objects/0/components/0/title/0/0/0/0/0"},
        {"a duplicate key", R"({"objects": [{"name": "A", "active": true, "name": "B"}]})",
         "scenes/H.json: /objects/0/name: duplicate key \"name\""},
        {"a float field of 1e300", component + R"("speed": 1e300}]}]})",
         "scenes/H.json: /objects/0/components/0/speed: number out of range, got 1e+300"},
        {"a position of -1e300", R"({"objects": [{"name": "A", "position": [0, -1e300, 0]}]})",
         "scenes/H.json: /objects/0/position/1: number out of range, got -1e+300"},
        {"an absolute template path", R"({"objects": [{"template": "/etc/passwd"}]})",
         "scenes/H.json: /objects/0/template: template file \"/etc/passwd\" is not a path inside the content folder"},
        {"a template path leading out", R"({"objects": [{"template": "templates/../../etc/passwd"}]})",
         "scenes/H.json: /objects/0/template: template file \"templates/../../etc/passwd\" leads out of the content folder"},
        {"a device as template", R"({"objects": [{"template": "/dev/zero"}]})",
         "scenes/H.json: /objects/0/template: template file \"/dev/zero\" is not a path inside the content folder"},
        {"a FIFO as template", R"({"objects": [{"template": "templates/fifo.json"}]})",
         "scenes/H.json: /objects/0/template: template file \"templates/fifo.json\" is not a regular file"},
        {"a folder as template", R"({"objects": [{"template": "templates"}]})",
         "scenes/H.json: /objects/0/template: template file \"templates\" is not a regular file"},
        {"a template field naming a file outside", component + R"("prefab": "../../../etc/passwd"}]}]})",
         "scenes/H.json: /objects/0/components/0/prefab: template file \"../../../etc/passwd\" leads out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new folder and world, so nothing left by one case can hide a failure in
        // the next; mkfifo would also fail if the name already existed.
        ContentDir content;
        // Opening a FIFO for reading blocks until something writes to it, so a loader that opened
        // the file before checking its kind would hang here.
        ASSERT_EQ(mkfifo((content.root / "templates" / "fifo.json").c_str(), 0600), 0);
        content.write("scenes/H.json", c.scene);
        World w;
        SceneLoader loader(w, content.root);
        const auto start = std::chrono::steady_clock::now();
        LoadResult r = loader.load("scenes/H.json", w.activeScene());
        ASSERT_FALSE(r.ok());
        // rfind from position 0 matches at the very start or not at all, so this is a "starts
        // with" test.
        EXPECT_EQ(r.errors.front().rfind(c.error, 0), 0u) << all(r);
        // One mistake should not set off a flood of follow-up errors.
        EXPECT_LE(r.errors.size(), 2u) << all(r);
        EXPECT_TRUE(r.roots.empty());
        EXPECT_TRUE(w.activeScene().roots().empty());
        // A generous bound, meant to catch work that grows out of proportion to the input and not
        // to measure speed.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    }
}

// T0 holds two copies of T1, T1 two of T2, ...: 22 files make four million objects.
void writeDoublingChain(const ContentDir& content, int files) {
    // File k appears 2^k times in the full build, which makes 2^files - 1 objects: three files
    // give 1 + 2 + 4 = 7.
    for (int k = 0; k < files; ++k) {
        const std::string next = "templates/T" + std::to_string(k + 1) + ".json";
        // The last file holds a leaf without children, which ends the chain.
        content.write("templates/T" + std::to_string(k) + ".json",
                      k + 1 == files ? R"({"objects": [{"name": "leaf"}]})"
                                     : R"({"objects": [{"name": "n", "children": [{"template": ")" + next +
                                           R"("}, {"template": ")" + next + R"("}]}]})");
    }
    content.write("scenes/Chain.json", R"({"objects": [{"template": "templates/T0.json"}]})");
}

TEST(SceneLoaderBounds, TemplateChainThatDoublesStopsAtTheObjectLimit) {
    ContentDir content;
    writeDoublingChain(content, 22);
    World w;
    // Must be set before the load, as the limit is read when the load begins. At 5000 the test
    // stops early in a chain of 4 194 303 objects.
    w.service<Settings>().values["sceneObjectLimit"] = 5000;
    SceneLoader loader(w, content.root);
    LoadResult r = loader.load("scenes/Chain.json", w.activeScene());
    ASSERT_FALSE(r.ok());
    // Thousands of entries are still waiting when the limit is hit, yet they must add no errors of
    // their own.
    ASSERT_EQ(r.errors.size(), 1u) << all(r);
    EXPECT_NE(r.errors[0].find("more than 5000 objects in one load (the limit is the setting \"sceneObjectLimit\")"),
              std::string::npos)
        << r.errors[0];
    EXPECT_TRUE(w.activeScene().roots().empty());
    std::size_t objects = 0;
    // Walks the whole world, so it also finds objects that were left behind without being roots of
    // the scene.
    w.forEachObject([&](SceneObject&) { ++objects; });
    EXPECT_EQ(objects, 0u) << "nothing of the load is kept";

    // A background build of the same: counting what it will make walks each file once.
    Scene& side = w.addScene("Chain", -1);
    // Templates from depth 16 on count as one, so T15 counts 3, T14 counts 7, and T0 comes to 131
    // 071.
    auto build = loader.beginBuild("scenes/Chain.json", side);
    // The scene has a single template entry, which is built whole, so the first step already ends
    // the build despite the default budget of 32 objects.
    while (!build->step({})) {
    }
    LoadResult built = build->finish();
    // The new build counts from zero again, so it meets the same limit and reports it once.
    ASSERT_EQ(built.errors.size(), 1u) << all(built);
    EXPECT_NE(built.errors[0].find("more than 5000 objects"), std::string::npos) << built.errors[0];
}

TEST(SceneLoaderBounds, TemplatesNestedWithoutEndAreRefused) {
    ContentDir content;
    // Each file names the next one, so no path repeats and the check for a template that includes
    // itself does not apply; the depth limit has to stop the chain.
    for (int k = 0; k < 40; ++k)
        content.write("templates/N" + std::to_string(k) + ".json",
                      R"({"objects": [{"name": "n", "children": [{"template": "templates/N)" + std::to_string(k + 1) +
                          R"(.json"}]}]})");
    content.write("templates/N40.json", R"({"objects": [{"name": "end"}]})");
    content.write("scenes/Nest.json", R"({"objects": [{"template": "templates/N0.json"}]})");
    World w;
    SceneLoader loader(w, content.root);
    LoadResult r = loader.load("scenes/Nest.json", w.activeScene());
    ASSERT_FALSE(r.ok());
    // N0 is checked with one file on the stack and N32 with 33, the first size above 32. The outer
    // levels add their notes behind the message, so it survives the cut in all().
    EXPECT_NE(all(r).find("templates nested deeper than 32 (\"templates/N32.json\" is one too many)"), std::string::npos)
        << all(r);
    EXPECT_TRUE(w.activeScene().roots().empty());
}

// Guards against a path check that is too strict: a leading "./", a ".." that stays inside the
// folder and a doubled slash are all accepted.
TEST(SceneLoaderBounds, PathsThatStayInsideTheFolderStillLoad) {
    ContentDir content;
    content.write("templates/Door.json", R"({"objects": [{"name": "Door"}]})");
    // The speed of 3.4e38 lies just below the largest float, about 3.4028e38, so the range check
    // must let it pass.
    content.write("scenes/Ok.json", R"({"objects": [{"template": "./templates/Door.json", "name": "A"},
        {"template": "scenes/../templates/Door.json", "name": "B"},
        {"name": "C", "components": [{"type": "Panel", "prefab": "templates//Door.json", "speed": 3.4e38}]}]})");
    World w;
    SceneLoader loader(w, content.root);
    LoadResult r = loader.load("scenes/Ok.json", w.activeScene());
    ASSERT_TRUE(r.ok()) << all(r);
    // Two template copies and one plain object; the "prefab" field stores a path and builds
    // nothing.
    EXPECT_EQ(r.roots.size(), 3u);
}

}  // namespace
}  // namespace engine
