// Button listener order, slider clamping and change events, paging, scene fields of the
// widgets (pictures included) and what each widget adds to the world dump.
#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_test_fixture.h"
#include "engine/scene/world_dump.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/scroll_snap.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_test_fixture.h"

namespace engine {
namespace {

using testing::ContentDir;
using testing::expectRect;

// An operation that scene entries of an action list can call.
class Recorder : public Component {
public:
    // Calls land here in the order they ran, so one comparison checks both which entries ran and
    // their sequence.
    std::vector<std::string> notes;
    void Note(std::string s) { notes.push_back(std::move(s)); }
    // Makes Note callable by name: the strings "Recorder" and "Note" in sceneEntry and in the
    // scene JSON below resolve through this registration.
    static void reflect(Reflect<Recorder>& r) { r.op("Note", &Recorder::Note); }
};

class Widgets : public testing::UiFixture {
protected:
    // Builds in memory what a scene file writes as an action list entry with target, component, op
    // and arg, so a test can fill a persistent list without loading a scene.
    PersistentCall sceneEntry(Recorder& r, const std::string& note) {
        PersistentCall call;
        call.target = &r.gameObject();
        call.component = "Recorder";
        call.op = "Note";
        call.arg = Arg::of(note);
        return call;
    }
};

TEST_F(Widgets, ClickRunsSceneEntriesFirstThenListenersInOrderAdded) {
    SceneObject& c = canvas("Canvas");
    auto* rec = world.CreateObject("Rec").AddComponent<Recorder>();
    int unused = 0;
    Button& b = button(c, "B", unused);
    // Drops the click counter that the fixture's button() added, so only the notes tell what ran.
    b.onClick.RemoveAllListeners();
    b.onClick.AddListener([rec] { rec->Note("first listener"); });
    // Set between the two AddListener calls on purpose: the scene entries still have to run before
    // the first listener, so the order comes from the kind of entry and not from when it was
    // added.
    b.onClick.persistent = {sceneEntry(*rec, "scene 1"), sceneEntry(*rec, "scene 2")};
    b.onClick.AddListener([rec] { rec->Note("second listener"); });
    // The middle of the fixture's 1280x720 screen, where an element with no offset from its canvas
    // is centred.
    events.tap({640, 360});
    EXPECT_EQ(rec->notes, (std::vector<std::string>{"scene 1", "scene 2", "first listener", "second listener"}));

    rec->notes.clear();
    b.onClick.RemoveAllListeners();   // the scene's entries stay
    events.tap({640, 360});
    EXPECT_EQ(rec->notes, (std::vector<std::string>{"scene 1", "scene 2"}));
}

// A key bound to a button presses it through the reflected operation, as a scene does.
TEST_F(Widgets, PressClicksOnlyWhatATapCouldClick) {
    SceneObject& c = canvas("Canvas");
    int clicks = 0;
    Button& b = button(c, "B", clicks);
    // Looked up by name and argument kind, the way a scene entry reaches it, and called on an
    // untyped component pointer.
    const OpInfo* press = typeOf<Button>().op("Press", ArgKind::None);
    ASSERT_NE(press, nullptr);
    press->call(&b, Arg::none());
    EXPECT_EQ(clicks, 1) << "the run-time listeners run, as on a tap";
    // Each refusal below is tried with the other two conditions restored, so a count above 1 would
    // mean that one condition alone failed to stop the press.
    b.interactable = false;
    b.Press();
    b.interactable = true;
    b.gameObject().SetActive(false);
    b.Press();
    b.gameObject().SetActive(true);
    b.setEnabled(false);
    b.Press();
    EXPECT_EQ(clicks, 1) << "not while dimmed, hidden or switched off";
}

TEST_F(Widgets, ListenerRemovingItselfDuringAClickRunsOnce) {
    SceneObject& c = canvas("Canvas");
    int clicks = 0;
    Button& b = button(c, "B", clicks);
    int once = 0;
    // Clears the list while that list is being run. The counter from button() was added earlier,
    // so it has already run in this click; the second tap then finds no listener, which leaves
    // both counts at 1.
    b.onClick.AddListener([&] {
        ++once;
        b.onClick.RemoveAllListeners();
    });
    events.tap({640, 360});
    events.tap({640, 360});
    EXPECT_EQ(once, 1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(Widgets, SliderClampsIntoItsRangeAndReportsOnlyChanges) {
    struct Step {
        float set;
        float value;
        bool reported;
    };
    // The steps run in order on one slider, each starting from the value the last one left. 500 is
    // held to 170 and reported because the value was 50; 171 is held to 170 again, which is no
    // change, so nothing is reported.
    const Step steps[] = {{50, 50, true},  {50, 50, false}, {500, 170, true}, {171, 170, false},
                          {-3, 0, true},   {0, 0, false},   {85.5f, 85.5f, true}};
    auto* s = element(canvas("Canvas"), "Dial").AddComponent<Slider>();
    // Only the maximum is set; the step from -3 to 0 relies on the minimum being 0 by default.
    s->maxValue = 170;
    std::vector<float> reports;
    s->onValueChanged.AddListener([&](float v) { reports.push_back(v); });
    for (const Step& k : steps) {
        SCOPED_TRACE(k.set);
        // Emptied before each set, so the comparison below sees the reports of that one call:
        // none, or exactly one carrying the clamped value rather than the value asked for.
        reports.clear();
        s->setValue(k.set);
        EXPECT_FLOAT_EQ(s->value(), k.value);
        EXPECT_EQ(reports, k.reported ? std::vector<float>{k.value} : std::vector<float>{});
    }
}

TEST_F(Widgets, SliderFollowsTheFingerAlongItsRectangle) {
    SceneObject& c = canvas("Canvas");
    SceneObject& track = element(c, "Track", {0, 0}, {400, 40});   // x 440..840
    // The slider draws nothing a tap can hit. The image is the touch target that lets the press
    // reach this object.
    track.AddComponent<Image>();
    auto* s = track.AddComponent<Slider>();
    s->minValue = 10;
    s->maxValue = 20;
    // 540 is 100 points into a track 400 wide, a quarter of the way, so the value is 10 + 0.25 *
    // 10 = 12.5.
    events.press(0, {540, 360});
    EXPECT_FLOAT_EQ(s->value(), 12.5f);
    // The press began on the track, so the slider keeps following this finger after it has left
    // the rectangle.
    events.move(0, {1000, 380});   // past the end: held at the maximum
    EXPECT_FLOAT_EQ(s->value(), 20);
    events.release(0);
    // The left end of the track would give 10 if the finger still counted, so a value that stays
    // at 20 shows the release ended the drag.
    events.move(0, {440, 360});    // a lifted finger moves nothing
    EXPECT_FLOAT_EQ(s->value(), 20);
}

TEST_F(Widgets, ScrollSnapPagesWithinItsRange) {
    auto* snap = element(canvas("Canvas"), "Levels").AddComponent<ScrollSnap>();
    // Pages count from 0, so three pages allow 0 to 2: going back from 0 stays at 0, and the third
    // NextScreen stays at 2.
    snap->pages = 3;
    snap->PreviousScreen();
    EXPECT_EQ(snap->currentPage(), 0);
    snap->NextScreen();
    snap->NextScreen();
    snap->NextScreen();
    EXPECT_EQ(snap->currentPage(), 2);
    snap->GoToScreen(-5);
    EXPECT_EQ(snap->currentPage(), 0);
    snap->GoToScreen(1);
    EXPECT_EQ(snap->currentPage(), 1);
    snap->pages = 0;   // no pages still means one
    snap->NextScreen();
    EXPECT_EQ(snap->currentPage(), 0);
}

TEST_F(Widgets, ScrollSnapMovesItsContentWithTheFingerAndSnapsToThePage) {
    SceneObject& c = canvas("Canvas");
    SceneObject& view = element(c, "View", {0, 0}, {600, 300});
    view.AddComponent<Image>();
    SceneObject& content = element(view, "Content", {0, 0}, {1800, 300});
    auto* snap = view.AddComponent<ScrollSnap>();
    snap->pages = 3;
    // Without content the widget only keeps a page number. With it, page n puts the content at -n
    // times the view's width, so page 2 of a 600-wide view is at -1200.
    snap->content = content.GetComponent<RectTransform>();
    snap->GoToScreen(2);
    EXPECT_FLOAT_EQ(content.GetComponent<RectTransform>()->anchoredPosition.x, -1200);

    events.press(0, {640, 360});
    // The content follows the finger one to one while it is down: -1200 + 60 = -1140.
    events.move(0, {700, 360});
    EXPECT_FLOAT_EQ(content.GetComponent<RectTransform>()->anchoredPosition.x, -1140);
    events.release(0);   // 60 px is short of a page turn: back to the page
    EXPECT_EQ(snap->currentPage(), 2);
    EXPECT_FLOAT_EQ(content.GetComponent<RectTransform>()->anchoredPosition.x, -1200);

    events.press(0, {640, 360});
    // 160 points to the right is far enough to turn a page. Dragging right brings in the page on
    // the left, so 2 becomes 1 and the content rests at -600.
    events.move(0, {800, 360});
    events.release(0);
    EXPECT_EQ(snap->currentPage(), 1);
    EXPECT_FLOAT_EQ(content.GetComponent<RectTransform>()->anchoredPosition.x, -600);
}

TEST_F(Widgets, ScrollSnapStandsStretchedPagesOneViewWidthApartAtAnyWidth) {
    // Pages written for a 1280-wide view, shown on a 1024-wide screen: each still fills the
    // view, and the page turned to sits exactly in it.
    world.service<Screen>().setSize({1024, 768});
    SceneObject& view = element(canvas("Canvas"), "View");
    // Anchors on the parent's opposite corners with a zero sizeDelta give the element its parent's
    // size at any screen size. This replaces the fixed 100x100 box that element() sets; x only
    // shifts it sideways.
    auto stretch = [](SceneObject& o, float x) {
        auto* r = o.GetComponent<RectTransform>();
        r->anchorMin = {0, 0};
        r->anchorMax = {1, 1};
        r->sizeDelta = {0, 0};
        r->anchoredPosition = {x, 0};
    };
    stretch(view, 0);
    view.AddComponent<Image>();
    SceneObject& content = element(view, "Content");
    stretch(content, 0);
    std::vector<SceneObject*> pages;
    for (int i = 0; i < 3; ++i) {
        pages.push_back(&element(content, "Page" + std::to_string(i + 1)));
        // The offsets are 0, 1280 and 2560, but on this screen the pages must stand at 0, 1024 and
        // 2048. Left as written, page 2 would miss the view after a turn of 2 * 1024.
        stretch(*pages.back(), 1280.0f * static_cast<float>(i));
    }
    auto* snap = view.AddComponent<ScrollSnap>();
    snap->pages = 3;
    snap->content = content.GetComponent<RectTransform>();
    snap->GoToScreen(2);
    expectRect(screenRect(*pages[2]), {0, 0, 1024, 768});
    // The neighbour ends exactly where the view begins, so there is neither a gap nor an overlap
    // between pages.
    expectRect(screenRect(*pages[1]), {-1024, 0, 0, 768});
}

TEST_F(Widgets, ButtonTintShowsItsStateOnItselfAndWhatIsUnder) {
    SceneObject& c = canvas("Canvas");
    int clicks = 0;
    Button& b = button(c, "Play", clicks);
    SceneObject& label = element(b.gameObject(), "Label");
    label.AddComponent<Text>()->color = {1, 1, 1, 1};
    const glm::vec4 white{1, 1, 1, 1};
    const glm::vec4 blue{0.2f, 0.4f, 0.8f, 1};
    // Gives the colour the renderer would use. The tint and group opacity are worked out only by a
    // refresh, so one is needed after each change to the button.
    auto drawn = [&](const SceneObject& o, glm::vec4 own) {
        layout.refresh();
        return node(o).tinted(own);
    };
    auto near = [](glm::vec4 a, glm::vec4 e) {
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(a[i], e[i], 1e-4f) << "component " << i;
    };
    // At rest the tint is white and leaves the element's own colour unchanged.
    near(drawn(b.gameObject(), blue), blue);

    // Pressed: the fade takes fadeDuration of real time, also while the game is paused.
    world.setTimeScale(0);
    events.press(0, {640, 360});
    // Half of the default fade of 0.1 s, hence the even mix of white and pressedColor. The time
    // scale is 0, so a fade running on game time would not have moved at all.
    world.frame(0.05);
    near(drawn(b.gameObject(), white), glm::mix(white, b.pressedColor, 0.5f));
    world.frame(0.05);
    near(drawn(b.gameObject(), white), b.pressedColor);
    near(drawn(label, white), b.pressedColor);   // the label is pressed with its button
    events.release(0);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(b.isPressed());

    // Not interactable: dimmed, label and all, and a tap does nothing.
    b.interactable = false;
    // With no fade the dimmed tint applies at once, and the checks below need no frame in between.
    b.fadeDuration = 0;
    near(drawn(label, white), b.disabledColor);
    near(drawn(b.gameObject(), blue), blue * b.disabledColor);
    events.tap({640, 360});
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(b.isPressed()) << "a button that cannot be pressed does not look pressed";
    // The group's opacity still multiplies in.
    b.gameObject().AddComponent<CanvasGroup>()->alpha = 0.5f;
    // The group scales only the alpha. The label gets it from its parent's group, multiplied with
    // the button's tint on the way down.
    near(drawn(label, white), b.disabledColor * glm::vec4(1, 1, 1, 0.5f));
}

TEST_F(Widgets, WidgetsAddTheirStateToTheDump) {
    SceneObject& c = canvas("Canvas", 4);
    SceneObject& e = element(c, "E");
    auto* img = e.AddComponent<Image>();
    // This and the other fractions compared with EXPECT_EQ below are exact in binary, so they
    // survive the step from float to the dump's double unchanged.
    img->color.w = 0.25f;
    img->fillAmount = 0.5f;
    e.AddComponent<Text>()->text = "2";
    auto* button = e.AddComponent<Button>();
    button->interactable = false;
    button->fadeDuration = 0;
    e.AddComponent<CanvasGroup>()->alpha = 0.75f;
    e.AddComponent<Slider>()->setValue(0.5f);
    auto* snap = e.AddComponent<ScrollSnap>();
    // Set before GoToScreen, which holds the page within the count: 3 is the last of four.
    snap->pages = 4;
    snap->GoToScreen(3);
    // Switched off last. The dump must still list the canvas and the widgets under it, since it
    // reports state and not what is on screen.
    c.GetComponent<Canvas>()->setEnabled(false);

    // Returns a null value when the component is absent. Reading a key of that gives null again,
    // so a missing component shows as a failed comparison.
    auto of = [](const nlohmann::json& obj, const std::string& type) {
        for (auto& comp : obj["components"])
            if (comp["type"] == type) return comp;
        return nlohmann::json();
    };
    const nlohmann::json canvasDump = dumpObject(c), d = dumpObject(e);
    EXPECT_EQ(of(canvasDump, "Canvas")["sortingOrder"], 4);
    EXPECT_EQ(of(canvasDump, "Canvas")["enabled"], false);
    EXPECT_EQ(of(d, "Image")["alpha"], 0.25);
    EXPECT_EQ(of(d, "Image")["fillAmount"], 0.5);
    EXPECT_EQ(of(d, "Image")["raycastTarget"], true);
    EXPECT_EQ(of(d, "Text")["text"], "2");
    EXPECT_EQ(of(d, "Button")["interactable"], false);
    EXPECT_EQ(of(d, "Button")["pressed"], false);
    EXPECT_NEAR(of(d, "Button")["tint"][3].get<double>(), 0.5, 1e-6) << "dimmed";
    EXPECT_EQ(of(d, "CanvasGroup")["alpha"], 0.75);
    EXPECT_EQ(of(d, "Slider")["value"], 0.5);
    EXPECT_EQ(of(d, "ScrollSnap")["currentPage"], 3);
}

class WidgetScenes : public ::testing::Test {
protected:
    ContentDir content;
    World world;
    // Built from world and content.root, so it has to be declared after both: members are
    // constructed in the order of declaration.
    SceneLoader loader{world, content.root};

    WidgetScenes() {
        registerUiTypes();
        // Called for its effect alone: it makes the type known, so that a scene can name
        // "Recorder" as a component.
        typeOf<Recorder>();
        // The sides differ, so a swap of width and height would show in the checks on the loaded
        // sprite.
        const auto png = testing::encodePicture(8, 4);
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before any scene refers to it.
        std::ofstream(content.root / "lock.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                                         static_cast<std::streamsize>(png.size()));
        // Starts with the real PNG signature, so it is recognised as a PNG and fails only in
        // decoding, which has an error message of its own.
        content.write("broken.png", "\x89PNG\r\n\x1a\n not really");
    }

    // Each call writes a scene file of its own: the loader keeps files it has read.
    LoadResult load(const std::string& components) {
        const std::string file = "scenes/S" + std::to_string(++files_) + ".json";
        // The given list becomes the components of E, the first child of the first object. The
        // error pointers expected below start with /objects/0/children/0/components for that
        // reason.
        content.write(file, R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
            "children": [{"name": "E", "components": )" + components + "}]}]}");
        return loader.load(file, world.activeScene());
    }

private:
    int files_ = 0;
};

TEST_F(WidgetScenes, FieldsLoadByTheirSceneNames) {
    // The slider's action names a Recorder that comes later in the same list, so the load must
    // cope with a target component that does not exist yet when the slider is read.
    LoadResult r = load(R"([
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0.5], "pivot": [0, 1],
         "anchoredPosition": [3, 4], "sizeDelta": [-10, 20]},
        {"type": "Image", "color": [1, 0, 0, 0.5], "sprite": "lock.png", "fillAmount": 0.3,
         "fillMethod": "radial", "raycastTarget": false, "preserveAspect": true},
        {"type": "RawImage", "texture": null},
        {"type": "Slider", "minValue": 0, "maxValue": 170, "value": 400,
         "onValueChanged": [{"target": "/Canvas/E", "component": "Recorder", "op": "Note", "arg": "moved"}]},
        {"type": "ScrollSnap", "pages": 5, "currentPage": 9},
        {"type": "Recorder"}])");
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // error list.
    ASSERT_TRUE(r.ok()) << r.errors.front();
    SceneObject* e = world.Find("/Canvas/E");
    auto* rt = e->GetComponent<RectTransform>();
    EXPECT_EQ(rt->anchorMax, glm::vec2(1, 0.5f));
    EXPECT_EQ(rt->sizeDelta, glm::vec2(-10, 20));
    auto* img = e->GetComponent<Image>();
    EXPECT_EQ(img->fillMethod, FillMethod::radial);
    EXPECT_FALSE(img->raycastTarget);
    ASSERT_TRUE(img->sprite);
    EXPECT_EQ(img->sprite.path, "lock.png");
    EXPECT_EQ(img->sprite.width(), 8);
    EXPECT_EQ(img->sprite.height(), 4);
    EXPECT_FALSE(e->GetComponent<RawImage>()->texture);
    auto* s = e->GetComponent<Slider>();
    EXPECT_FLOAT_EQ(s->value(), 170);   // clamped on load, silently
    EXPECT_TRUE(e->GetComponent<Recorder>()->notes.empty());
    // A real change, from 170 to 3, does run the entry, with the fixed argument from the scene and
    // not the slider's value. The empty notes above therefore mean silence, not a broken binding.
    s->setValue(3);
    EXPECT_EQ(e->GetComponent<Recorder>()->notes, std::vector<std::string>{"moved"});
    // Page 9 of five is held to the last index, 4.
    EXPECT_EQ(e->GetComponent<ScrollSnap>()->currentPage(), 4);
}

TEST_F(WidgetScenes, BadPictureFieldsAreReportedWithTheirPointer) {
    struct Case {
        const char* components;
        const char* error;
    };
    const Case cases[] = {
        {R"([{"type": "Image", "sprite": "missing.png"}])",
         "/objects/0/children/0/components/0/sprite: picture \"missing.png\" not found under "},
        {R"([{"type": "Image", "sprite": 3}])",
         "/objects/0/children/0/components/0/sprite: expected a picture path under the content folder or null, got 3"},
        {R"([{"type": "RawImage", "texture": "broken.png"}])", "broken.png: corrupt or cut-short PNG picture"},
        {R"([{"type": "RawImage", "texture": "../lock.png"}])", "must be relative to the content folder, without \"..\""},
        {R"([{"type": "Image", "fillMethod": "diagonal"}])",
         "fillMethod: expected one of \"horizontal\" \"vertical\" \"radial\" or a number"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.components);
        LoadResult r = load(k.components);
        // An assertion and not an expectation, because the next line reads errors[0]. It also
        // requires that one bad field gives one error and no follow-ups.
        ASSERT_EQ(r.errors.size(), 1u);
        // Only a part is compared, as the full text can go on with the content folder's path,
        // which is not fixed.
        EXPECT_THAT(r.errors[0], ::testing::HasSubstr(k.error));
        // A refused scene leaves none of its objects behind, not even the valid canvas. The cases
        // share one world, so a leftover would also spoil the check for the next one.
        EXPECT_EQ(world.Find("/Canvas"), nullptr);
    }
}

}  // namespace
}  // namespace engine
