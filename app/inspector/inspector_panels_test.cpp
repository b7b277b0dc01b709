// The inspector's panels built without a window: F1 opens and closes them and is never the
// game's, they are built for every kind of field and operation of a scene's objects, and the
// frame is measured only while they are open.
#include "app/inspector/inspector.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include "app/register_types.h"
#include "engine/core/settings.h"
#include "engine/log/log.h"
#include "engine/ui/image.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_test_fixture.h"

namespace shipyard::inspector {
namespace {

// Runs the inspector against a world loaded from a scene that each test writes into its own
// content folder, with a made-up F1 key press in place of a window's events. The first test
// follows one inspector from closed to open and back to closed, selecting objects in between. The
// second records edits directly and reads the log once the inspector is gone. Both register the
// types before loading, since the scenes name their components by type.
SDL_Event f1() {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_F1;
    return e;
}

TEST(InspectorPanels, F1OpensThemAndTheyShowEveryKindOfField) {
    registerAllTypes();
    engine::testing::ContentDir content;
    // Between them the roots give a button with an operation and its argument, a trigger with a
    // tag, and a parent with a child, so the panels meet different kinds of field.
    content.write("scenes/Dock.json", R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Play", "components": [{"type": "RectTransform"}, {"type": "Image", "color": [0.2, 0.4, 0.8, 1]},
          {"type": "Button", "onClick": [{"target": "/Canvas/Play", "component": "SceneObject", "op": "SetActive", "arg": false}]}]}]},
      {"name": "Zone", "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "OnTriggerAndCollision", "otherTag": "Player"}]},
      {"name": "Row", "components": [{"type": "ArrangingChildObjects", "newName": "Plate"}], "children": [{"name": "a"}]}]})");
    engine::World world;
    world.service<engine::Settings>().contentDir = content.root.string();
    engine::SceneLoader loader(world, content.root);
    ASSERT_TRUE(loader.load("scenes/Dock.json", world.activeScene()).ok());

    Inspector inspector(world, content.root, nullptr, false);
    EXPECT_EQ(inspector.build({1280, 720}, {1280, 720}, 1.0 / 60), nullptr) << "closed: nothing drawn";
    EXPECT_TRUE(inspector.handle(f1())) << "F1 is the inspector's";
    EXPECT_TRUE(inspector.isOpen());
    // The frame has to run after F1 and before frameParts is read. Just the sum is checked, so a
    // single part may come out as 0.
    world.frame(1.0 / 60);
    double measured = 0;
    for (double s : world.frameParts()) measured += s;
    EXPECT_GT(measured, 0) << "while open the frame's parts are timed";

    for (const char* path : {"/Canvas/Play", "/Zone", "/Row"}) {
        SCOPED_TRACE(path);
        inspector.select(world.Find(path)->handle());
        ImDrawData* draw = inspector.build({1280, 720}, {1280, 720}, 1.0 / 60);
        // An ASSERT, because the next line reads through the pointer.
        ASSERT_NE(draw, nullptr);
        EXPECT_GT(draw->TotalVtxCount, 0);
    }
    inspector.handle(f1());
    EXPECT_FALSE(inspector.isOpen());
    EXPECT_EQ(inspector.build({1280, 720}, {1280, 720}, 1.0 / 60), nullptr);
}

TEST(InspectorPanels, ChangesLeftUnsavedAtTheEndAreNamedInOneLine) {
    registerAllTypes();
    engine::testing::ContentDir content;
    content.write("scenes/Dock.json", R"({"objects": [{"name": "Sign", "components": [{"type": "Image"}]}]})");
    engine::World world;
    world.service<engine::Settings>().contentDir = content.root.string();
    engine::SceneLoader loader(world, content.root);
    ASSERT_TRUE(loader.load("scenes/Dock.json", world.activeScene()).ok());
    auto& image = *world.Find("/Sign")->GetComponent<engine::Image>();
    for (bool save : {true, false}) {
        SCOPED_TRACE(save ? "saved" : "left unsaved");
        // Declared outside the inner scope, so it outlives the inspector and still catches what is
        // logged while that one ends.
        engine::LogCapture log;
        {
            Inspector inspector(world, content.root, nullptr, true);
            // This records a change without altering the image. Two different fields of one
            // component count as two, which is the 2 in the expected line.
            inspector.edits().fieldChanged(image, "color");
            inspector.edits().fieldChanged(image, "fillAmount");
            if (save) inspector.edits().save(world, content.root);
        }
        std::vector<std::string> warned;
        for (const engine::LogLine& l : log.lines())
            if (l.level == engine::LogLevel::Warning) warned.push_back(l.text);
        // The message after << is evaluated only when the check fails, so front() is not called on
        // an empty list.
        if (save) EXPECT_TRUE(warned.empty()) << warned.front();
        else EXPECT_EQ(warned, std::vector<std::string>{"inspector: 2 changes were not saved to the scene files "
                                                          "(Save in the Game panel writes them)"});
    }
}

}  // namespace
}  // namespace shipyard::inspector
