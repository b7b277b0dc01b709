// Scene files: building objects, references, templates, and reporting mistakes.
#include "engine/scene/scene_loader.h"

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/scene/scene_test_fixture.h"

namespace engine {
namespace {

using testing::ContentDir;
using testing::Panel;

// Each test writes JSON files into a ContentDir, points a SceneLoader at its root, and checks the
// LoadResult together with what the World then holds. Loads that work are checked by looking
// objects up by path and comparing their fields. Loads that fail are judged by the text of their
// errors and by the scene's root list staying empty. Panel carries the data through: its fields
// take the JSON values, and its awakeSaw fields keep what was already set when Awake ran, which
// makes the order of loading visible.
TEST(SceneLoader, BuildsObjectsWithFieldsAndResolvedReferencesBeforeAwake) {
    ContentDir content;
    // Panel names /Target before that object appears in the file, so references can only be filled
    // in once all the objects exist. The same path serves two kinds of field here, target and
    // other.
    content.write("scenes/A.json", R"({"objects": [
      {"name": "Canvas", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2], "tag": "UI", "layer": 5,
       "children": [{"name": "Panel", "active": false,
                     "components": [{"type": "Panel", "count": 7, "title": "hi", "target": "/Target", "other": "/Target",
                                     "onDone": [{"target": "/Target", "component": "Panel", "op": "Add", "arg": 4}]}]}]},
      {"name": "Target", "components": [{"type": "Panel", "enabled": false}]}
    ]})");
    World w;
    SceneLoader loader(w, content.root);
    LoadResult r = loader.load("scenes/A.json", w.activeScene());
    ASSERT_TRUE(r.ok()) << r.errors.front();
    // Canvas and Target are the roots; Panel is a child and is not counted.
    ASSERT_EQ(r.roots.size(), 2u);
    SceneObject* canvas = w.Find("/Canvas");
    EXPECT_EQ(canvas->tag(), "UI");
    EXPECT_EQ(canvas->layer(), 5);
    EXPECT_NEAR(canvas->transform().localEulerAngles().y, 90, 1e-3);
    // The object is inactive, yet Find still has to reach it by path.
    Panel* panel = w.Find("/Canvas/Panel")->GetComponent<Panel>();
    EXPECT_FALSE(panel->gameObject().activeSelf());
    EXPECT_EQ(panel->count, 7);
    EXPECT_EQ(panel->title, "hi");
    EXPECT_FLOAT_EQ(panel->speed, 1.5f);   // untouched field keeps its default
    Panel* target = w.Find("/Target")->GetComponent<Panel>();
    // One path string gives the object itself for target and that object's Panel component for
    // other.
    EXPECT_EQ(panel->target.get(), &target->gameObject());
    EXPECT_EQ(panel->other.get(), target);
    EXPECT_FALSE(target->enabled());
    // Target's JSON sets no count, so the 3 is Panel's own default as Awake saw it.
    EXPECT_EQ(target->awakeSawCount, 3);      // Awake runs for disabled components, after fields are set
    EXPECT_EQ(panel->awakeSawCount, -1);      // inactive object: no Awake yet
    // Activation runs the delayed Awake inside this call, so the 7 can be checked without running
    // a frame.
    panel->gameObject().SetActive(true);
    EXPECT_EQ(panel->awakeSawCount, 7);
    EXPECT_TRUE(panel->awakeSawTarget);
    // The one onDone entry calls Add on Target's Panel with the argument 4, which shows up in
    // hits.
    panel->onDone.Invoke();
    EXPECT_EQ(target->hits, 4);
}

// Every case gets its own folder, World and loader, so no case can see objects or errors left by
// another.
TEST(SceneLoader, BrokenSceneReportsEveryMistakeWithItsPointerAndBuildsNothing) {
    struct Case {
        const char* json;
        const char* error;
    };
    // Each expected text is the file, then a JSON pointer with indices from 0, then the message:
    // /objects/1/components/0/other is the first component of the second object. The number 1e999
    // is too large for a double, so it is reported as a parse error and not as a bad position.
    const Case cases[] = {
        {R"({"objects": [{"name": "A", "colour": 1}]})", "scenes/B.json: /objects/0/colour: unknown key \"colour\""},
        {R"({"objects": [{"tag": "x"}]})", "scenes/B.json: /objects/0/name: every object needs a \"name\" string"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         "scenes/B.json: /objects/0/components/0/type: unknown component type \"Nope\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Panel", "count": "three"}]}]})",
         "scenes/B.json: /objects/0/components/0/count: expected an integer, got the string \"three\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Panel", "target": "/Missing"}]}]})",
         "scenes/B.json: /objects/0/components/0/target: no object at path \"/Missing\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Panel", "other": "/A/Plain"}]}, )"
         R"({"name": "B"}]})",
         "scenes/B.json: /objects/0/components/0/other: no object at path \"/A/Plain\""},
        {R"({"objects": [{"name": "A"}, {"name": "B", "components": [{"type": "Panel", "other": "/A"}]}]})",
         "scenes/B.json: /objects/1/components/0/other: object \"/A\" has no Panel component"},
        {R"({"objects": [{"name": "A", "position": [1, 2]}]})",
         "scenes/B.json: /objects/0/position: expected an array of 3 numbers, got an array [1,2]"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Panel", "speeed": 1}]}]})",
         "scenes/B.json: /objects/0/components/0/speeed: unknown field \"speeed\" of Panel"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Panel", "onDone": [{"target": "/A", "component": "Panel", "op": "Hit", "arg": 1}]}]}]})",
         "scenes/B.json: /objects/0/components/0/onDone/0/op: no operation Panel.Hit taking an int"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Panel", "prefab": "templates/none.json"}]}]})",
         "scenes/B.json: /objects/0/components/0/prefab: template file \"templates/none.json\" not found"},
        {R"({"objects": [{"name": "A",}]})", "scenes/B.json: not valid JSON"},
        {R"({"objects": [{"name": "A", "position": [1e999, 0, 0]}]})", "scenes/B.json: not valid JSON"},
        {R"({"object": []})", "scenes/B.json: /object: unknown key \"object\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        ContentDir content;
        content.write("scenes/B.json", c.json);
        World w;
        SceneLoader loader(w, content.root);
        LoadResult r = loader.load("scenes/B.json", w.activeScene());
        // Stops the test here, because the message below reads errors.front() and needs at least
        // one error.
        ASSERT_FALSE(r.ok());
        bool found = false;
        // rfind from position 0 matches only at the start of the string, so an error may carry
        // more detail after the expected text. Any one of the errors may match, as a file can give
        // several.
        for (auto& e : r.errors) found = found || e.rfind(c.error, 0) == 0;
        EXPECT_TRUE(found) << "got: " << r.errors.front();
        // Both views must be empty: the roots handed back, and the scene the loader was told to
        // fill.
        EXPECT_TRUE(r.roots.empty());
        EXPECT_TRUE(w.activeScene().roots().empty());
    }
}

TEST(SceneLoader, TemplatesResolveTheirOwnPathsWhereverPlacedAndTakeOverrides) {
    ContentDir content;
    // /Door/Knob is a path within the template's own file, so it must still lead to the right Knob
    // when the instance is renamed or placed under a parent.
    content.write("templates/Door.json", R"({"objects": [{"name": "Door", "position": [9, 9, 9],
        "components": [{"type": "Panel", "target": "/Door/Knob"}], "children": [{"name": "Knob"}]}]})");
    // The first instance is renamed and moved, the second only made inactive, and User reaches
    // into the first by its path in the scene, where Door has become Front.
    content.write("scenes/C.json", R"({"objects": [
        {"name": "House", "children": [{"template": "templates/Door.json", "name": "Front", "position": [1, 0, 0]}]},
        {"template": "templates/Door.json", "active": false},
        {"name": "User", "components": [{"type": "Panel", "target": "/House/Front/Knob"}]}]})");
    World w;
    SceneLoader loader(w, content.root);
    LoadResult r = loader.load("scenes/C.json", w.activeScene());
    ASSERT_TRUE(r.ok()) << r.errors.front();
    SceneObject* front = w.Find("/House/Front");
    ASSERT_NE(front, nullptr);
    // The override replaces the template's 9, 9, 9 outright; the two are not added.
    EXPECT_EQ(front->transform().localPosition(), glm::vec3(1, 0, 0));
    EXPECT_EQ(front->GetComponent<Panel>()->target.get(), w.Find("/House/Front/Knob"));
    SceneObject* second = w.Find("/Door");
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->activeSelf());
    // Only active was overridden here, so the name Door and the position come from the template.
    EXPECT_EQ(second->transform().localPosition(), glm::vec3(9, 9, 9));
    EXPECT_EQ(second->GetComponent<Panel>()->target.get(), w.Find("/Door/Knob"));
    EXPECT_EQ(w.Find("/User")->GetComponent<Panel>()->target.get(), w.Find("/House/Front/Knob"));
    // At run time the same file makes another copy that resolves to itself.
    LoadResult copy = loader.instantiate("templates/Door.json", &front->transform());
    ASSERT_TRUE(copy.ok());
    // The lookup starts from the copy's own root, because /Door/Knob in this World is the Knob of
    // the second instance, and a reference resolved against the whole World would wrongly land
    // there.
    EXPECT_EQ(copy.roots[0]->GetComponent<Panel>()->target.get(), &copy.roots[0]->transform().Find("Knob")->gameObject());
}

// One scene holds three different mistakes, and all must be reported by a single load, so the
// loader has to carry on after the first.
TEST(SceneLoader, TemplateErrorsNameTheTemplateAndCyclesAreRefused) {
    ContentDir content;
    content.write("templates/Bad.json", R"({"objects": [{"name": "X", "components": [{"type": "Panel", "count": true}]}]})");
    // The template lists itself as a child, which would never stop expanding if the loader did not
    // notice.
    content.write("templates/Loop.json", R"({"objects": [{"name": "L", "children": [{"template": "templates/Loop.json"}]}]})");
    // The last entry sets tag on an instance, which is refused, while name, position and active
    // are accepted in the test above.
    content.write("scenes/D.json", R"({"objects": [{"template": "templates/Bad.json"}, {"template": "templates/Loop.json"},
        {"template": "templates/Bad.json", "tag": "x"}]})");
    World w;
    SceneLoader loader(w, content.root);
    LoadResult r = loader.load("scenes/D.json", w.activeScene());
    // Joined into one string so the checks don't depend on the order of the errors, and a failed
    // check prints them all.
    std::string all;
    for (auto& e : r.errors) all += e + "\n";
    // The pointer is counted within the template's file, not from the place in D.json that uses
    // it.
    EXPECT_NE(all.find("templates/Bad.json: /objects/0/components/0/count: expected an integer"), std::string::npos) << all;
    EXPECT_NE(all.find("template \"templates/Loop.json\" includes itself"), std::string::npos) << all;
    EXPECT_NE(all.find("scenes/D.json: /objects/2/tag: key \"tag\" cannot be set on a template instance"), std::string::npos) << all;
    EXPECT_TRUE(w.activeScene().roots().empty());
}

}  // namespace
}  // namespace engine
