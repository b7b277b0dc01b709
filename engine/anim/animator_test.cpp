// Animator: bool parameters from the scene, unknown names kept, the dump readout.
#include "engine/anim/animator.h"

#include <gtest/gtest.h>

#include "engine/anim/register_types.h"
#include "engine/scene/scene_loader.h"

namespace engine {
namespace {

// Checks the two sources of names an Animator deals with: the listed parameters and whatever
// SetBool was given. The fixture lists Clapping and Victory directly, and its tests compare
// GetBool and the dump after setting some of them. The scene test fills the list from JSON and
// also tries a value of the wrong type.
class AnimatorTest : public ::testing::Test {
protected:
    World world;
    Animator& animator = *world.CreateObject("Worker").AddComponent<Animator>();
    void SetUp() override { animator.parameters = {"Clapping", "Victory"}; }
};

TEST_F(AnimatorTest, ParametersStartFalseAndKeepWhatIsSet) {
    // Read before any SetBool, when the name is listed but has no stored value.
    EXPECT_FALSE(animator.GetBool("Clapping"));
    animator.SetBool("Clapping", true);
    animator.SetBool("Victory", true);
    animator.SetBool("Victory", false);
    EXPECT_TRUE(animator.GetBool("Clapping"));
    EXPECT_FALSE(animator.GetBool("Victory"));
}

TEST_F(AnimatorTest, UnknownNameIsKeptAndListedInTheDump) {
    animator.SetBool("idle", true);
    animator.SetBool("Clapping", true);
    EXPECT_TRUE(animator.GetBool("idle"));
    EXPECT_FALSE(animator.hasParameter("idle"));
    nlohmann::json out;
    animator.dumpState(out);
    // Victory was never set and appears because it is listed; idle is not listed and appears
    // because it was set.
    EXPECT_EQ(out["values"], (nlohmann::json{{"Clapping", true}, {"Victory", false}, {"idle", true}}));
    EXPECT_EQ(out["unknownParameters"], nlohmann::json::array({"idle"}));
}

TEST_F(AnimatorTest, DumpHasNoUnknownListWhenEveryNameIsKnown) {
    animator.SetBool("Victory", true);
    nlohmann::json out;
    animator.dumpState(out);
    EXPECT_EQ(out["values"], (nlohmann::json{{"Clapping", false}, {"Victory", true}}));
    // The key is left out altogether, not written as an empty array.
    EXPECT_FALSE(out.contains("unknownParameters"));
}

TEST(AnimatorScene, ParametersComeFromTheSceneFile) {
    // Comes before the load, which finds the component by its type name.
    registerAnimTypes();
    World world;
    SceneLoader loader(world, ".");
    auto doc = nlohmann::json::parse(R"({"objects": [{"name": "Worker",
        "components": [{"type": "Animator", "parameters": ["Inspecting", "ButtonPush"]}]}]})");
    LoadResult r = loader.loadJson(doc, "scenes/Test.json", world.activeScene(), nullptr, true);
    ASSERT_TRUE(r.ok()) << r.errors.front();
    auto* a = world.Find("/Worker")->GetComponent<Animator>();
    EXPECT_EQ(a->parameters, (std::vector<std::string>{"Inspecting", "ButtonPush"}));

    // A plain string where a list is expected gives exactly one error, which locates the field by
    // its path in the document.
    auto bad = nlohmann::json::parse(R"({"objects": [{"name": "W",
        "components": [{"type": "Animator", "parameters": "Inspecting"}]}]})");
    LoadResult e = loader.loadJson(bad, "scenes/Bad.json", world.activeScene(), nullptr, true);
    ASSERT_EQ(e.errors.size(), 1u);
    EXPECT_NE(e.errors[0].find("/objects/0/components/0/parameters"), std::string::npos) << e.errors[0];
}

}  // namespace
}  // namespace engine
