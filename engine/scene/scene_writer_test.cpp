// Writing a loaded scene back keeps what was written and leaves out defaults.
#include "engine/scene/scene_writer.h"

#include <gtest/gtest.h>

#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_test_fixture.h"

namespace engine {
namespace {

using testing::ContentDir;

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

TEST(SceneWriter, SaveReplacesTheFileWhole) {
    ContentDir content;
    std::string path = (content.root / "out.json").string();
    std::string error;
    ASSERT_TRUE(saveSceneFile(path, {{"objects", nlohmann::json::array()}}, error)) << error;
    std::ifstream in(path);
    EXPECT_EQ(nlohmann::json::parse(in), (nlohmann::json{{"objects", nlohmann::json::array()}}));
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    EXPECT_FALSE(saveSceneFile((content.root / "no/such/dir/x.json").string(), {}, error));
}

}  // namespace
}  // namespace engine
