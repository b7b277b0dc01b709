// Writing a loaded scene back keeps what was written and leaves out defaults.
#include "engine/scene/scene_writer.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_test_fixture.h"

namespace engine {
namespace {

using testing::ContentDir;

// Checks the writer against real files in a temporary content folder. The first test loads a
// scene, writes it back and expects equal JSON; the second follows one file through an unchanged
// save, a changed save and two failing saves. Its steps share the path, the document and the
// written flag, so their order matters.
TEST(SceneWriter, ReadWriteReadKeepsTheFile) {
    ContentDir content;
    content.write("templates/T.json", R"({"objects": [{"name": "T", "children": [{"name": "Inner"}]}]})");
    const char* scene = R"({"objects": [
      {"name": "A", "tag": "Player", "position": [1, 2, 3], "rotation": [-10, 90, 0],
       "components": [{"type": "Panel", "count": 9, "target": "/B",
                       "onDone": [{"target": "/B", "component": "Panel", "op": "Add", "arg": 2},
                                  {"target": "/B", "component": "SceneObject", "op": "SetActive", "arg": false}]}],
       "children": [{"name": "Child", "active": false}]},
      {"name": "B", "components": [{"type": "Panel", "enabled": false}]},
      {"template": "templates/T.json", "name": "Copy", "scale": [2, 2, 2]}]})";
    content.write("scenes/S.json", scene);
    World w;
    SceneLoader loader(w, content.root);
    LoadResult r = loader.load("scenes/S.json", w.activeScene());
    ASSERT_TRUE(r.ok()) << r.errors.front();
    nlohmann::json written = writeScene(w.activeScene());
    nlohmann::json expected = nlohmann::json::parse(scene);
    EXPECT_EQ(written, expected) << written.dump(2);
}

TEST(SceneWriter, SavingKeepsTheLayoutAndTouchesAFileOnlyForAChange) {
    namespace fs = std::filesystem;
    ContentDir content;
    // The spellings 1e-7 and 2.50 are there because printing the parsed numbers afresh would not
    // give 2.50 back; only keeping the original text does.
    const std::string original = "{\"objects\": [\n  {\"name\": \"A\", \"position\": [0, 1e-7, 2.50]}\n]}\n";
    content.write("scenes/S.json", original);
    const std::string path = (content.root / "scenes/S.json").string();
    // Owner read and write plus group read is an unusual set for a newly created file, so finding
    // it after the save shows it was copied from the old one.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    auto read = [&] {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    auto doc = nlohmann::ordered_json::parse(original);
    // Starts as true so that the false expected below must have been set by the call.
    bool written = true;
    std::string error;

    // The same content (2.5 as written 2.50): nothing is written.
    auto before = fs::last_write_time(path);
    ASSERT_TRUE(saveKeepingLayout(path, original, doc, written, error)) << error;
    EXPECT_FALSE(written);
    EXPECT_EQ(fs::last_write_time(path), before);

    // Only the name changes, so the expected text differs from the original in one letter, with
    // line breaks and number spellings intact.
    doc["objects"][0]["name"] = "B";
    ASSERT_TRUE(saveKeepingLayout(path, original, doc, written, error)) << error;
    EXPECT_TRUE(written);
    EXPECT_EQ(read(), "{\"objects\": [\n  {\"name\": \"B\", \"position\": [0, 1e-7, 2.50]}\n]}\n");
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    std::vector<std::string> files;
    // Listing the whole folder catches a leftover temporary file under whatever name it was given.
    for (auto& e : fs::directory_iterator(content.root / "scenes")) files.push_back(e.path().filename());
    EXPECT_EQ(files, std::vector<std::string>{"S.json"}) << "no temporary file is left";

    // A folder that cannot take the temporary file: an error naming the file, which stays.
    const std::string inMissing = (content.root / "no/such/dir/x.json").string();
    EXPECT_FALSE(saveKeepingLayout(inMissing, original, doc, written, error));
    EXPECT_NE(error.find("x.json is unchanged"), std::string::npos) << error;
    // Here the original text is cut short, so parsing fails before anything is written, although
    // the path itself is good.
    EXPECT_FALSE(saveKeepingLayout(path, "{\"objects\": [", doc, written, error));
    EXPECT_NE(error.find("not valid JSON"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine
