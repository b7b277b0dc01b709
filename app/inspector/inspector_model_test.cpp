// The model behind the inspector's panels, without a window: the hierarchy and its search,
// fields edited through reflection as the loader checks them, the changes saved into the
// scene file with its layout kept (and nothing the running game did by itself), and which
// window events the inspector keeps from the game.
#include <fstream>
#include <sstream>

#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/inspector/field_editing.h"
#include "app/inspector/hierarchy.h"
#include "app/inspector/input_capture.h"
#include "app/inspector/run_control.h"
#include "app/inspector/scene_edits.h"
#include "engine/core/settings.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_test_fixture.h"
#include "engine/ui/image.h"
#include "engine/ui/register_types.h"

namespace shipyard::inspector {
namespace {

using engine::testing::replaced;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using engine::testing::Panel;

// A scene file as the generators lay them out, loaded and started as the game does.
constexpr const char* kYard = R"({
  "objects": [
    {
      "name": "Yard",
      "components": [{"type": "Panel", "count": 3, "title": "crates", "target": "/Yard/Crane"}],
      "children": [
        {"name": "Crane", "position": [1e-7, 2.50, 0], "components": [{"type": "Image", "color": [1, 1, 1, 1]}]},
        {"name": "Plate", "active": false},
        {"template": "templates/Lamp.json", "name": "Lamp", "position": [4, 0, 0]}
      ]
    },
    {"name": "Sign", "components": [{"type": "Panel"}]}
  ]
}
)";
// The scene's Lamp entry names this template, so Bulb exists in the loaded world while the scene
// file has no entry of its own for it. The save test relies on that.
constexpr const char* kLamp = R"({"objects": [{"name": "Lamp", "children": [{"name": "Bulb", "components": [{"type": "Panel"}]}]}]})";

// A world loaded from the two files above, fresh for each test. The files are written and the
// types registered before the load that needs them, and one frame is run afterwards so that tests
// begin with a started scene.
struct Yard {
    engine::testing::ContentDir content;
    engine::World world;
    engine::Scene* scene = nullptr;

    Yard() {
        engine::registerUiTypes();
        content.write("scenes/Yard.json", kYard);
        content.write("templates/Lamp.json", kLamp);
        world.service<engine::Settings>().contentDir = content.root.string();
        scene = &world.activeScene();
        scene->path = "scenes/Yard.json";
        engine::SceneLoader loader(world, content.root);
        engine::LoadResult r = loader.load("scenes/Yard.json", *scene);
        // The message is evaluated only when the check fails, so front() isn't called on an empty
        // error list after a good load.
        EXPECT_TRUE(r.ok()) << r.errors.front();
        world.frame(1.0 / 60);
    }
    // Dereferences the result of Find() unchecked, so the path has to exist at the time of the
    // call: once Crane is renamed, "/Yard/Crane" no longer serves.
    engine::SceneObject& at(const char* path) { return *world.Find(path); }
    std::string text() const {
        // Binary mode keeps the bytes as they are on disk, so a comparison with the expected text
        // also covers line endings.
        std::ifstream in(content.root / "scenes/Yard.json", std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

TEST(InspectorHierarchy, EveryObjectActiveOrNotThenTheKeptOnesAndASearchWithItsAncestors) {
    Yard y;
    // Made first and moved out of the scene afterwards, it is still expected last, behind the
    // loaded scene's own objects.
    engine::SceneObject& keeper = y.world.CreateObject("Keeper");
    y.world.DontDestroyOnLoad(keeper);
    auto rows = hierarchyRows(y.world);
    std::vector<std::string> shown;
    // Two spaces a level: Bulb, at depth 2 under Yard and Lamp, is expected with four.
    for (auto& r : rows) shown.push_back(std::string(static_cast<std::size_t>(r.depth) * 2, ' ') + r.name);
    EXPECT_THAT(shown, ElementsAre("Yard", "  Crane", "  Plate", "  Lamp", "    Bulb", "Sign", "Keeper"));
    EXPECT_FALSE(rows[2].activeSelf);
    EXPECT_EQ(rows[4].path, "/Yard/Lamp/Bulb");
    EXPECT_EQ(rows.back().scene, "DontDestroyOnLoad");

    struct Search {
        const char* text;
        std::vector<std::string> names;   // shown, a '*' marking the matches
    };
    // Case doesn't count: "bulb" finds Bulb, and Yard and Lamp come along unmarked as its
    // ancestors. Children of a match are not added for its sake: "A" matches Lamp, yet Bulb stays
    // out because its own name has no "a".
    const Search searches[] = {
        {"bulb", {"Yard", "Lamp", "Bulb*"}},
        {"A", {"Yard*", "Crane*", "Plate*", "Lamp*"}},
        {"ee", {"Keeper*"}},
        {"nothing", {}},
    };
    for (const Search& s : searches) {
        SCOPED_TRACE(s.text);
        std::vector<std::string> got;
        for (auto& r : hierarchyRows(y.world, s.text)) got.push_back(r.name + (r.match ? "*" : ""));
        EXPECT_EQ(got, s.names);
    }
}

TEST(InspectorFields, EachFieldGetsItsWidgetAndIsSetAsTheLoaderReadsIt) {
    Yard y;
    auto& image = *y.at("/Yard/Crane").GetComponent<engine::Image>();
    auto& panel = *y.at("/Yard").GetComponent<Panel>();
    auto widgets = [](const engine::Component& c) {
        std::map<std::string, Widget> out;
        for (auto& v : fieldViews(c)) out[v.field->name] = v.widget;
        return out;
    };
    auto iw = widgets(image), pw = widgets(panel);
    EXPECT_EQ(iw["color"], Widget::Colour);
    EXPECT_EQ(iw["fillMethod"], Widget::Enum);
    EXPECT_EQ(iw["raycastTarget"], Widget::Bool);
    EXPECT_EQ(iw["fillAmount"], Widget::Number);
    EXPECT_EQ(iw["sprite"], Widget::Json);
    EXPECT_EQ(pw["count"], Widget::Integer);
    EXPECT_EQ(pw["title"], Widget::Text);
    EXPECT_EQ(pw["target"], Widget::Reference);
    EXPECT_EQ(pw["onDone"], Widget::Json);
    // The order is checked as well as the names, since ElementsAre compares position by position.
    for (auto& v : fieldViews(image)) {
        if (v.field->name == "fillMethod") {
            EXPECT_THAT(v.choices, ElementsAre("horizontal", "vertical", "radial"));
        }
    }
    // The component type a reference asks for. It is why the table below expects "/Yard/Crane" to
    // be refused for this field: the object exists but carries an Image and no Panel.
    for (auto& v : fieldViews(panel)) {
        if (v.field->name == "other") {
            EXPECT_EQ(v.refersTo, "Panel");
        }
    }

    struct Set {
        engine::Component* c;
        const char* field;
        nlohmann::json value;
        const char* refused;   // part of the error, or null when it is taken
    };
    // The rows run in order on the same two components, so each starts from what the last one
    // left: "seven" is refused while count is 7, and 7 must remain. The colour's 0.5 and 0.25 are
    // exact in binary, so they compare equal after a trip through a float.
    const Set sets[] = {
        {&panel, "count", 7, nullptr},
        {&panel, "count", "seven", "expected an integer"},
        {&panel, "title", "plates", nullptr},
        {&panel, "target", "/Sign", nullptr},
        {&panel, "target", "/Nowhere", "no object at path \"/Nowhere\""},
        {&panel, "other", "/Yard/Crane", "Panel"},
        {&image, "fillMethod", "radial", nullptr},
        {&image, "fillMethod", "spiral", "expected one of"},
        {&image, "color", {0.5, 0.25, 1, 1}, nullptr},
        {&image, "color", {1, 2}, "expected"},
    };
    for (const Set& s : sets) {
        SCOPED_TRACE(std::string(s.field) + " = " + s.value.dump());
        const engine::FieldInfo& f = *s.c->type().field(s.field);
        // `f` refers into the type's own field array, so its distance from the start is the
        // field's index. This holds only while fieldViews() gives one view per field in that same
        // order.
        const nlohmann::json before = fieldViews(*s.c)[static_cast<std::size_t>(&f - s.c->type().fields.data())].value;
        std::string error;
        const bool taken = setField(y.world, *s.c, f, s.value, error);
        const nlohmann::json after = fieldViews(*s.c)[static_cast<std::size_t>(&f - s.c->type().fields.data())].value;
        if (s.refused) {
            EXPECT_FALSE(taken);
            EXPECT_THAT(error, HasSubstr(s.refused));
            EXPECT_EQ(after, before) << "a refused value changes nothing";
        } else {
            EXPECT_TRUE(taken) << error;
            EXPECT_EQ(after, s.value);
        }
    }
    // The "/Nowhere" row came after "/Sign", so this also shows that the refused path left the
    // earlier reference in place.
    EXPECT_EQ(panel.target.get(), &y.at("/Sign")) << "a reference set by path points at the object";

    std::vector<std::string> panels;
    // Choices come in hierarchy order and include the Panel inside the template's copy.
    for (auto* o : referenceChoices(y.world, "Panel")) panels.push_back(o->path());
    EXPECT_THAT(panels, ElementsAre("/Yard", "/Yard/Lamp/Bulb", "/Sign"));
    // Any object will do for this type: Yard, Crane, Plate, Lamp, Bulb and Sign make six.
    EXPECT_EQ(referenceChoices(y.world, "SceneObject").size(), 6u);
}

TEST(InspectorSave, OnlyTheDesignersChangesReachTheFileInItsLayout) {
    Yard y;
    // The running game changes things by itself: none of it may reach the file.
    y.at("/Yard/Plate").SetActive(true);
    // Written straight to the component with no word to a SceneEdits, which is what sets the
    // game's own changes apart from the designer's below.
    y.at("/Sign").GetComponent<Panel>()->count = 99;

    // Each edit below is announced first and made afterwards. Keep that order when adding one, as
    // the announcement is the only thing that marks a change as the designer's.
    SceneEdits edits;
    engine::SceneObject& crane = y.at("/Yard/Crane");
    edits.objectChanged(crane, SceneEdits::Key::Name);
    crane.setName("Gantry");
    edits.objectChanged(crane, SceneEdits::Key::Position);
    // The first two numbers equal the loaded ones, so the file must keep "1e-7" and "2.50" as
    // written. The third is the nearest float above 3 and is expected in the file as plain 3.
    crane.transform().setLocalPosition({1e-7f, 2.5f, 3.0000002f});
    auto& panel = *y.at("/Yard").GetComponent<Panel>();
    std::string error;
    edits.fieldChanged(panel, "title");
    ASSERT_TRUE(setField(y.world, panel, *panel.type().field("title"), "plates", error)) << error;
    edits.fieldChanged(panel, "speed");   // a default the file never wrote
    panel.speed = 2.25f;
    edits.fieldChanged(panel, "enabled");
    panel.setEnabled(false);
    engine::SceneObject& lamp = y.at("/Yard/Lamp");
    edits.objectChanged(lamp, SceneEdits::Key::Active);   // a copy's own entry takes it
    lamp.SetActive(false);
    edits.fieldChanged(*y.at("/Yard/Lamp/Bulb").GetComponent<Panel>(), "count");   // inside the copy: cannot
    // Crane's name and position, the Panel's title, speed and enabled, Lamp's active flag and
    // Bulb's count. The last is counted although it can't be saved.
    EXPECT_EQ(edits.size(), 7u);

    SceneEdits::Saved saved = edits.save(y.world, y.content.root);
    EXPECT_THAT(saved.files, ElementsAre("scenes/Yard.json"));
    EXPECT_THAT(saved.errors, IsEmpty());
    ASSERT_EQ(saved.notSaved.size(), 1u);
    EXPECT_THAT(saved.notSaved[0], HasSubstr("/Yard/Lamp/Bulb: part of a copy of templates/Lamp.json"));
    // The whole file is compared, so it also proves what must be absent: Plate still says
    // "active": false and Sign has no count of 99. The target was never edited, yet it follows
    // Crane to "/Yard/Gantry". Keys the file lacked are expected at set places, such as speed
    // between count and title.
    EXPECT_EQ(y.text(),
              replaced(kYard, {{R"({"type": "Panel", "count": 3, "title": "crates", "target": "/Yard/Crane"})",
                                R"({"type": "Panel", "enabled": false, "count": 3, "speed": 2.25, "title": "plates", "target": "/Yard/Gantry"})"},
                               {R"({"name": "Crane", "position": [1e-7, 2.50, 0])", R"({"name": "Gantry", "position": [1e-7, 2.50, 3])"},
                               {R"({"template": "templates/Lamp.json", "name": "Lamp", "position": [4, 0, 0]})",
                                R"({"template": "templates/Lamp.json", "name": "Lamp", "active": false, "position": [4, 0, 0]})"}}))
        << "a renamed object's references follow it; untouched values keep their spelling";
    // Bulb's change is gone as well: it was reported in notSaved and is not kept for another try.
    EXPECT_TRUE(edits.empty()) << "what was saved is forgotten";
    const std::string once = y.text();
    // With nothing pending, a second save lists no file and leaves the text byte for byte the
    // same.
    EXPECT_THAT(edits.save(y.world, y.content.root).files, IsEmpty());
    EXPECT_EQ(y.text(), once);
}

TEST(InspectorSave, ChangesNoFileCanTakeAreNamed) {
    Yard y;
    SceneEdits edits;
    engine::SceneObject& keeper = y.world.CreateObject("Keeper");
    y.world.DontDestroyOnLoad(keeper);
    edits.objectChanged(keeper, SceneEdits::Key::Position);
    engine::SceneObject& sign = y.at("/Sign");
    edits.objectChanged(sign, SceneEdits::Key::Scale);
    // Destroyed after the edit was noted, so the save can't ask the object for its path and still
    // has to name "/Sign" in its report.
    y.world.DestroyImmediate(sign);
    const std::string before = y.text();
    SceneEdits::Saved saved = edits.save(y.world, y.content.root);
    EXPECT_THAT(saved.files, IsEmpty());
    // The order of the two reports is left open; only their presence and wording count.
    EXPECT_THAT(saved.notSaved, UnorderedElementsAre(HasSubstr("/Keeper: kept across loads"), HasSubstr("/Sign: destroyed")));
    EXPECT_EQ(y.text(), before);
}

// Everything but the type, the scancode and the repeat flag stays zero, the key symbol included,
// so these events suit only code that tells keys apart by scancode.
SDL_Event key(Uint32 type, SDL_Scancode code, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat;
    return e;
}
SDL_Event button(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    return e;
}
SDL_Event motion() {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    return e;
}

TEST(InspectorInput, ThePanelsKeepTheirInputAndTheGameKeepsWhatItHolds) {
    // One event with the state it arrives in. The two wants flags are given by hand, so no ImGui
    // context is needed to say that a panel is under the mouse or a field has the focus.
    struct Step {
        SDL_Event event;
        bool open, wantsMouse, wantsKeyboard;
        bool inspectors;   // expected
        int framesBefore = 0;   // frames the panels draw before this event
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    // The values after each event are open, wantsMouse, wantsKeyboard, the expected answer and the
    // frames drawn before it. In the case of typing after a click on a panel, W goes to the panel
    // with no frame drawn, A still does after one, and S reaches the game after a second, no field
    // having asked for the keyboard.
    const std::vector<Case> cases = {
        {"F1 is the inspector's, open or not",
         {{key(SDL_KEYDOWN, SDL_SCANCODE_F1), false, false, false, true}, {key(SDL_KEYUP, SDL_SCANCODE_F1), true, false, false, true}}},
        {"closed, everything is the game's",
         {{key(SDL_KEYDOWN, SDL_SCANCODE_W), false, true, true, false}, {button(SDL_MOUSEBUTTONDOWN), false, true, true, false},
          {motion(), false, true, true, false}}},
        {"a click on a panel is the panel's, and so is its release",
         {{button(SDL_MOUSEBUTTONDOWN), true, true, false, true}, {button(SDL_MOUSEBUTTONUP), true, true, false, true}}},
        {"a click beside the panels is the game's",
         {{button(SDL_MOUSEBUTTONDOWN), true, false, false, false}, {button(SDL_MOUSEBUTTONUP), true, false, false, false}}},
        {"the game's drag that passes over a panel stays the game's, release included",
         {{button(SDL_MOUSEBUTTONDOWN), true, false, false, false}, {motion(), true, true, false, false},
          {button(SDL_MOUSEBUTTONUP), true, true, false, false}, {motion(), true, true, false, true}}},
        {"typing in a field is the field's",
         {{key(SDL_KEYDOWN, SDL_SCANCODE_W), true, false, true, true}, {key(SDL_KEYUP, SDL_SCANCODE_W), true, false, true, true}}},
        {"a key the game holds is let go in the game when a field takes the focus",
         {{key(SDL_KEYDOWN, SDL_SCANCODE_W), true, false, false, false}, {key(SDL_KEYDOWN, SDL_SCANCODE_A), true, false, true, true},
          {key(SDL_KEYUP, SDL_SCANCODE_W), true, false, true, false}}},
        {"a key held from a field (Enter, which leaves it) repeats as the field's, not as a new press in the game",
         {{key(SDL_KEYDOWN, SDL_SCANCODE_RETURN), true, false, true, true},
          {key(SDL_KEYDOWN, SDL_SCANCODE_RETURN, true), true, false, false, true},
          {key(SDL_KEYUP, SDL_SCANCODE_RETURN), true, false, false, true}}},
        {"the game's held key repeats as the game's while a field has the focus",
         {{key(SDL_KEYDOWN, SDL_SCANCODE_W), true, false, false, false},
          {key(SDL_KEYDOWN, SDL_SCANCODE_W, true), true, false, true, false}}},
        {"keys typed right after a click on a panel are the panel's until it has shown whether a field took the focus",
         {{button(SDL_MOUSEBUTTONDOWN), true, true, false, true}, {key(SDL_KEYDOWN, SDL_SCANCODE_W), true, true, false, true},
          {key(SDL_KEYUP, SDL_SCANCODE_W), true, true, false, true}, {key(SDL_KEYDOWN, SDL_SCANCODE_A), true, true, false, true, 1},
          {key(SDL_KEYDOWN, SDL_SCANCODE_S), true, true, false, false, 1}}},
        {"keys typed right after a click beside the panels are the game's",
         {{button(SDL_MOUSEBUTTONDOWN), true, false, false, false}, {key(SDL_KEYDOWN, SDL_SCANCODE_W), true, false, false, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The capture remembers who holds which key and button, so each case gets a new one;
        // otherwise a key left down in one case would change the answers in the next.
        InputCapture capture;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            for (int f = 0; f < s.framesBefore; ++f) capture.framePassed();
            // takes() changes what the capture remembers, so it must be called exactly once per
            // step, in order. The macro evaluates its argument once.
            EXPECT_EQ(capture.takes(s.event, s.open, s.wantsMouse, s.wantsKeyboard), s.inspectors) << "step " << i;
        }
    }
}

TEST(InspectorRunControl, APauseHoldsEveryFrameAndAStepLetsOneThrough) {
    RunControl run;
    EXPECT_TRUE(run.runFrame());
    // If this request were kept, the first runFrame() after the pause would return true and the
    // check below would fail.
    run.step();   // not paused: nothing to step
    run.setPaused(true);
    EXPECT_FALSE(run.runFrame());
    EXPECT_FALSE(run.runFrame());
    // Requests add up: two steps before any frame is run let two frames through, and the third
    // call is held again.
    run.step();
    run.step();
    EXPECT_TRUE(run.runFrame());
    EXPECT_TRUE(run.runFrame());
    EXPECT_FALSE(run.runFrame()) << "two steps, two frames";
    // The step is asked for while paused and not used before the resume, so a leftover would show
    // as a frame let through after the second pause.
    run.step();
    run.setPaused(false);
    run.setPaused(true);
    EXPECT_FALSE(run.runFrame()) << "a resume forgets the steps asked for";
}

}  // namespace
}  // namespace shipyard::inspector
