// The layout check: which elements are on screen to be tapped, and the faults among them.
#include "engine/ui/layout_check.h"

#include <functional>

#include <gtest/gtest.h>

#include "engine/ui/scroll_snap.h"
#include "engine/ui/ui_test_fixture.h"

namespace engine {
namespace {

// Public: the cases build their screens through it.
class LayoutCheck : public testing::UiFixture {
public:
    using UiFixture::button;
    using UiFixture::element;
    // Built as a member, so each test starts with its own canvas; the cases of the table test
    // below share one.
    SceneObject& ui = canvas("Canvas");
    int clicks = 0;

    // `at` is the offset of the element's centre from the screen's centre: {0, 0} with the default
    // size covers 590..690 x 310..410 on the 1280x720 screen.
    SceneObject& tappable(const std::string& name, glm::vec2 at, glm::vec2 size = {100, 100}) {
        return button(ui, name, clicks, at, size).gameObject();
    }
    // A full-screen picture that takes taps and belongs to no button.
    SceneObject& panel(SceneObject& parent, const std::string& name, glm::vec2 at = {0, 0}, glm::vec2 size = {1280, 720}) {
        SceneObject& p = element(parent, name, at, size);
        // The Image alone makes it a touch target, not a tappable element; a case that adds a
        // ScrollSnap turns it into one.
        p.AddComponent<Image>();
        return p;
    }
};

// Each case builds a screen on the emptied canvas and compares the complete list of faults, so an
// extra fault, a missing one or a changed wording fails it.
TEST_F(LayoutCheck, FaultsOfTheScreenAsLaidOut) {
    struct Case {
        const char* name;
        std::function<void(LayoutCheck&)> build;
        std::vector<std::string> faults;
    };
    // Touching edges share no area: A at -50 ends at x 640, where B at 50 begins. At -40 and 40
    // they cover 550..650 and 630..730, so 20 pixels overlap.
    const Case cases[] = {
        {"side by side", [](LayoutCheck& t) { t.tappable("A", {-60, 0}); t.tappable("B", {60, 0}); }, {}},
        {"edges touching", [](LayoutCheck& t) { t.tappable("A", {-50, 0}); t.tappable("B", {50, 0}); }, {}},
        {"overlapping", [](LayoutCheck& t) { t.tappable("A", {-40, 0}); t.tappable("B", {40, 0}); },
         {"/Canvas/A overlaps /Canvas/B"}},
        {"a button over another's whole face", [](LayoutCheck& t) { t.tappable("Down", {0, 0}); t.tappable("Statement", {0, 0}, {600, 300}); },
         {"/Canvas/Down overlaps /Canvas/Statement"}},
        {"partly off the right edge", [](LayoutCheck& t) { t.tappable("Next", {620, 0}); },
         {"/Canvas/Next lies partly off the screen (its box 1210..1310 x 310..410, the screen 1280x720)"}},
        {"wholly off the screen: another page", [](LayoutCheck& t) { t.tappable("Page2", {1280, 0}); }, {}},
        {"hidden behind a panel in front", [](LayoutCheck& t) { t.tappable("Play", {0, 0}); t.panel(t.ui, "Popup"); }, {}},
        {"behind a dialog whose buttons lie over it",
         [](LayoutCheck& t) {
             // Yes covers the middle of Play, yet no overlap is expected: the full-screen Dialog
             // hides Play wholly, which takes it out of the comparison.
             t.tappable("Play", {0, 0}, {300, 100});
             t.button(t.panel(t.ui, "Dialog"), "Yes", t.clicks, {0, 0});
         },
         {}},
        {"partly under a panel in front", [](LayoutCheck& t) { t.tappable("Play", {0, 0}); t.panel(t.ui, "Strip", {0, 50}, {1280, 40}); },
         {"/Canvas/Play lies partly under /Canvas/Strip, which takes its taps"}},
        {"a panel behind shows through no part", [](LayoutCheck& t) { t.panel(t.ui, "Back"); t.tappable("Play", {0, 0}); }, {}},
        {"controls inside a drag surface behind them",
         [](LayoutCheck& t) {
             // Pages is made first, so it lies behind Arrow, and ScrollSnap answers true from
             // holdsControls(). Arrow's box, 90..190 x 310..410, is wholly inside it.
             SceneObject& s = t.panel(t.ui, "Pages");
             s.AddComponent<ScrollSnap>();
             t.tappable("Arrow", {-500, 0});
         },
         {}},
        {"a drag surface in front of a control",
         [](LayoutCheck& t) {
             // The same pair in the other order: now the surface lies in front and would take
             // Arrow's taps, so holding controls does not excuse it.
             t.tappable("Arrow", {-500, 0});
             t.panel(t.ui, "Pages").AddComponent<ScrollSnap>();
         },
         {"/Canvas/Arrow overlaps /Canvas/Pages"}},
        {"a button inside a button", [](LayoutCheck& t) {
             // Inner is a child of Outer, and an element inside another in the hierarchy is no
             // overlap fault.
             SceneObject& outer = t.tappable("Outer", {0, 0}, {400, 400});
             t.button(outer, "Inner", t.clicks, {0, 0});
         }, {}},
        {"non-interactable buttons count", [](LayoutCheck& t) {
             t.tappable("Locked", {-40, 0}).GetComponent<Button>()->interactable = false;
             t.tappable("Open", {40, 0});
         }, {"/Canvas/Locked overlaps /Canvas/Open"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The child list is copied first because destroying a child changes the list being walked.
        // The canvas itself stays for the next case.
        for (Transform* child : std::vector<Transform*>(ui.transform().children())) world.DestroyImmediate(child->gameObject());
        k.build(*this);
        EXPECT_EQ(checkLayout(world, {}), k.faults);
    }
}

// Back reaches 35 pixels into the banner, from y 670 to 705, while Play ends at 410 and is clear
// of it.
TEST_F(LayoutCheck, AreasToKeepClear) {
    tappable("Back", {-560, 310}, {160, 70});   // x 0..160, y 635..705 of a top-left corner
    tappable("Play", {0, 0});
    const KeepClearArea banner{"the banner", {0, 670}, {1280, 720}};
    EXPECT_EQ(checkLayout(world, {banner}),
              std::vector<std::string>{"/Canvas/Back lies under the banner (0..1280 x 670..720)"});
    EXPECT_TRUE(checkLayout(world, {{"the banner", {0, 0}, {1280, 50}}}).empty()) << "a bottom banner covers neither";
    // A look area behind everything may reach under the banner: the rest of it still drags.
    element(ui, "Look", {0, 0}, {1280, 720}).AddComponent<Image>();
    world.Find("/Canvas/Look")->AddComponent<ScrollSnap>();
    // Put last, Look would lie in front of both buttons and add overlap faults; as the first
    // sibling it is behind them, and Back's fault stays the only one.
    world.Find("/Canvas/Look")->transform().SetSiblingIndex(0);
    EXPECT_EQ(checkLayout(world, {banner}).size(), 1u);
}

TEST_F(LayoutCheck, TappableElementsAreWhatAPlayerCanReach) {
    tappable("Play", {0, 0});
    SceneObject& off = tappable("Off", {0, 0});
    off.SetActive(false);
    SceneObject& looseLabel = element(ui, "Label", {-300, 0});   // no button, no handler: not tappable
    looseLabel.AddComponent<Image>();
    SceneObject& silent = element(ui, "Silent", {300, 0});   // a button with nothing to tap on
    silent.AddComponent<Button>();
    const auto elements = tappableElements(world);
    // An assertion that ends the test, since the lines below read element 0.
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements[0].object->name(), "Play");
    EXPECT_EQ(elements[0].min, glm::vec2(590, 310));
    EXPECT_EQ(elements[0].max, glm::vec2(690, 410));
}

}  // namespace
}  // namespace engine
