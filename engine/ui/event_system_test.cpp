// Where taps go: sorting order, hierarchy order, covering and transparent targets, groups,
// buttons that cannot be pressed, clicks that need a press and a release on one button, and
// changes made by code or tweens just before a tap.
#include "engine/ui/event_system.h"

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/scroll_snap.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_test_fixture.h"

namespace engine {
namespace {

// Drives EventSystem over small scenes and counts the clicks that arrive. Most tests build
// canvases and buttons with the fixture's helpers, where button() ties a local counter to the new
// button, then tap or move fingers and compare the counters. The elements are mostly stacked over
// kCentre, so the counter that goes up tells which of them took the tap. Counters run on through a
// test, so later expectations are totals and a tap that should miss leaves them unchanged.
class Taps : public testing::UiFixture {};

// The middle of a 1280 x 720 screen. Positions given to the helpers are offsets from here: an
// element at {-200, 0} has its centre at (440, 360).
constexpr glm::vec2 kCentre{640, 360};

TEST_F(Taps, HigherSortingOrderWinsThenLaterInHierarchy) {
    int low = 0, high = 0, first = 0, second = 0;
    SceneObject& top = canvas("Top", 2);
    SceneObject& under = canvas("Under", 1);   // later in the hierarchy, lower order
    button(top, "High", high);
    button(under, "Low", low);
    events.tap(kCentre);
    EXPECT_EQ(high, 1);
    EXPECT_EQ(low, 0);

    // Top now has order 0 against 1 for Under. Nothing is called to announce the write, yet the
    // next tap must already go by it.
    top.GetComponent<Canvas>()->sortingOrder = 0;
    events.tap(kCentre);
    EXPECT_EQ(low, 1);

    // Order 5 beats both earlier canvases, which leaves hierarchy order alone to decide between
    // First and Second.
    SceneObject& same = canvas("Same", 5);
    button(same, "First", first);
    button(same, "Second", second);
    events.tap(kCentre);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(first, 0);
}

TEST_F(Taps, ATargetWithoutButtonOverAButtonSwallowsTheTap) {
    int clicks = 0;
    SceneObject& c = canvas("Canvas");
    button(c, "Play", clicks);
    SceneObject& cover = element(c, "Cover", {0, 0}, {1280, 720});
    auto* img = cover.AddComponent<Image>();
    img->color.w = 0;   // invisible, still a touch target

    events.tap(kCentre);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(events.hitTest(kCentre), &cover);
    // Clicking the element by name says where the tap would go, and taps nothing.
    std::string error;
    // aim() refuses: Cover is not inside Play, and no button or handler lies on Cover or above it
    // that could be the same receiver.
    EXPECT_FALSE(events.click(*world.Find("/Canvas/Play"), error));
    EXPECT_EQ(error, "/Canvas/Play: the tap at its centre (640, 360) lands on /Canvas/Cover");

    img->raycastTarget = false;
    events.tap(kCentre);
    EXPECT_EQ(clicks, 1);
}

TEST_F(Taps, TapOnAChildReachesTheNearestButtonAbove) {
    int outer = 0, inner = 0;
    SceneObject& c = canvas("Canvas");
    // Panel, Card and Icon are nested and share one centre, so the tap hits Icon and the search
    // for a button goes Icon, Card, Panel.
    Button& panel = button(c, "Panel", outer, {0, 0}, {600, 400});
    Button& card = button(panel.gameObject(), "Card", inner, {0, 0}, {300, 200});
    SceneObject& icon = element(card.gameObject(), "Icon", {0, 0}, {50, 50});
    icon.AddComponent<Image>();
    events.tap(kCentre);
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(outer, 0);

    card.interactable = false;   // the next one up takes it
    events.tap(kCentre);
    EXPECT_EQ(outer, 1);
    // Made interactable again first, so that being disabled is the one reason left for passing
    // over Card.
    card.interactable = true;
    card.setEnabled(false);
    events.tap(kCentre);
    EXPECT_EQ(outer, 2);
    EXPECT_EQ(inner, 1);
}

TEST_F(Taps, NonInteractableButtonIsNotClicked) {
    int clicks = 0;
    SceneObject& c = canvas("Canvas");
    Button& b = button(c, "B", clicks);
    b.interactable = false;
    events.tap(kCentre);
    EXPECT_EQ(clicks, 0);
    b.interactable = true;
    events.tap(kCentre);
    EXPECT_EQ(clicks, 1);
}

TEST_F(Taps, GroupAtAlphaZeroBlocksUntilToldNotTo) {
    int below = 0, inGroup = 0;
    SceneObject& c = canvas("Canvas");
    button(c, "Below", below);
    SceneObject& panel = element(c, "Panel", {0, 0}, {1280, 720});
    auto* g = panel.AddComponent<CanvasGroup>();
    g->alpha = 0;
    button(panel, "InGroup", inGroup);
    events.tap(kCentre);
    EXPECT_EQ(inGroup, 1);   // fully faded, still blocking and clickable
    EXPECT_EQ(below, 0);

    // The whole subtree drops out of the hit test, so InGroup stays at 1 and the tap falls through
    // to Below.
    g->blocksRaycasts = false;
    events.tap(kCentre);
    EXPECT_EQ(inGroup, 1);
    EXPECT_EQ(below, 1);
}

TEST_F(Taps, DisabledCanvasOrInactiveElementTakesNothing) {
    int top = 0, below = 0;
    SceneObject& under = canvas("Under", 0);
    button(under, "Below", below);
    SceneObject& over = canvas("Over", 1);
    Button& b = button(over, "Top", top);
    over.GetComponent<Canvas>()->setEnabled(false);
    events.tap(kCentre);
    EXPECT_EQ(below, 1);
    // The canvas is switched back on first, so that the inactive button alone explains why the tap
    // goes through.
    over.GetComponent<Canvas>()->setEnabled(true);
    b.gameObject().SetActive(false);
    events.tap(kCentre);
    EXPECT_EQ(below, 2);
    EXPECT_EQ(top, 0);
}

// A tap lays the UI out again from the fields as they are: nobody has to say they changed.
TEST_F(Taps, ChangesMadeJustBeforeATapCountForIt) {
    struct Scene {
        Button& back;    // first in the hierarchy, covering the screen
        Button& front;   // in a panel on the right, drawn over the back one where they meet
        SceneObject& panel;
    };
    // One change made between a first hit test and a tap. The two flags say which button owns
    // kCentre before and after it.
    struct Case {
        const char* name;
        bool frontStartsOnThePoint;
        void (*change)(Scene&, World&);
        bool frontTakesIt;
    };
    auto rect = [](Component& c) { return c.GetComponent<RectTransform>(); };
    static constexpr double kFrame = 1.0 / 60;
    const Case cases[] = {
        {"moved onto the point by code", false, [](Scene& s, World&) {
             // The panel's centre is 300 right of the screen's, so -300 inside it lands on the
             // point: 640 + 300 - 300 = 640.
             s.front.GetComponent<RectTransform>()->anchoredPosition = {-300, 0};
         }, true},
        {"tweened onto the point", false, [](Scene& s, World& w) {
             tween::anchoredPositionX(*s.front.GetComponent<RectTransform>(), -300, 0.2f);
             // 15 frames of 1/60 s make 0.25 s, enough for the 0.2 s tween to finish.
             for (int i = 0; i < 15; ++i) w.frame(kFrame);
         }, true},
        {"its panel moved onto the point", false, [](Scene& s, World&) {
             s.panel.GetComponent<RectTransform>()->anchoredPosition = {0, 0};
         }, true},
        {"its panel scaled over the point", false, [](Scene& s, World&) {
             // The panel stays centred at x = 940, 300 pixels from the point, so the front button
             // must reach at least 37.5 pixels from its centre before scaling (37.5 x 8 = 300).
             s.panel.transform().setLocalScale({8, 8, 1});
         }, true},
        {"tweened off the point", true, [](Scene& s, World& w) {
             tween::anchoredPositionY(*s.front.GetComponent<RectTransform>(), 300, 0.2f);
             for (int i = 0; i < 15; ++i) w.frame(kFrame);
         }, false},
        {"its image's raycastTarget turned off", true, [](Scene& s, World&) {
             s.front.GetComponent<Image>()->raycastTarget = false;
         }, false},
        {"its image disabled", true, [](Scene& s, World&) { s.front.GetComponent<Image>()->setEnabled(false); }, false},
        {"its panel's group stops blocking", true, [](Scene& s, World&) {
             s.panel.GetComponent<CanvasGroup>()->blocksRaycasts = false;
         }, false},
        {"its panel's group disabled", true, [](Scene& s, World&) {
             auto* g = s.panel.GetComponent<CanvasGroup>();
             // Blocking is turned off as in the case before; disabling the group must cancel that,
             // so the front button takes the tap again.
             g->blocksRaycasts = false;
             g->setEnabled(false);   // a disabled group blocks nothing
         }, true},
        {"the back one brought to the front", true, [](Scene& s, World&) {
             // The canvas has two children here, so index 1 is the last place: Back is then drawn
             // over the panel.
             s.back.transform().SetSiblingIndex(1);
         }, false},
        {"its panel deactivated", true, [](Scene& s, World&) { s.panel.SetActive(false); }, false},
        {"moved out of its panel onto the point", false, [](Scene& s, World&) {
             // No UI hook fires: the node list notices the move itself.
             s.front.transform().SetParent(s.panel.transform().parent(), false);
         }, true},
        {"a plain object under it destroyed after a tap", true, [](Scene& s, World& w) {
             SceneObject& plain = w.CreateObject("Plain", &s.front.transform());
             w.service<EventSystem>().hitTest(kCentre);   // listed, then gone
             // No component was added to Plain, so none of the UI components' own hooks can report
             // that it is gone.
             w.DestroyImmediate(plain);
         }, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        int backClicks = 0, frontClicks = 0;
        SceneObject& c = canvas("Canvas");
        Button& back = button(c, "Back", backClicks, {0, 0}, {1280, 720});
        SceneObject& panel = element(c, "Panel", {300, 0}, {200, 200});
        panel.AddComponent<CanvasGroup>();
        Button& front = button(panel, "Front", frontClicks);
        Scene scene{back, front, panel};
        if (k.frontStartsOnThePoint) rect(front)->anchoredPosition = {-300, 0};
        // Besides checking the start, this lays the UI out before the change, so a layout kept
        // from here by mistake would send the tap to the wrong button.
        EXPECT_EQ(events.hitTest(kCentre), k.frontStartsOnThePoint ? &front.gameObject() : &back.gameObject());

        k.change(scene, world);
        events.tap(kCentre);
        EXPECT_EQ(frontClicks, k.frontTakesIt ? 1 : 0);
        // Back covers the whole screen, so a tap that misses Front must show up here, and exactly
        // one of the two counters may move.
        EXPECT_EQ(backClicks, k.frontTakesIt ? 0 : 1);
        // Destroyed before the pass ends: the buttons' listeners write to counters that live only
        // this long, and the next case needs an empty screen.
        world.DestroyImmediate(c);
    }
}

TEST_F(Taps, ImageSwitchedOnWhileItsObjectIsOffTakesNoTap) {
    int below = 0;
    SceneObject& c = canvas("Canvas");
    button(c, "Below", below);
    SceneObject& cover = world.CreateObject("Cover", &c.transform());   // fills the canvas
    auto* img = cover.AddComponent<Image>();
    img->setEnabled(false);
    // Lays the UI out with the image off, so the steps that follow change a layout that already
    // exists.
    events.tap(kCentre);
    cover.SetActive(false);   // no enabled UI component on it: nothing announces this
    img->setEnabled(true);
    events.tap(kCentre);
    // Both taps so far reached Below: one with the image off, one with its object off.
    EXPECT_EQ(below, 2);
    cover.SetActive(true);
    events.tap(kCentre);
    // The object is back on and its image was switched on meanwhile, so Cover now takes the tap
    // and the count stays.
    EXPECT_EQ(below, 2);
}

TEST_F(Taps, TextsTakeNoTapsUnlessTheySayTheyDo) {
    int clicks = 0;
    SceneObject& c = canvas("Canvas");
    button(c, "B", clicks);
    SceneObject& label = element(c, "Label");
    auto* t = label.AddComponent<Text>();
    events.tap(kCentre);
    EXPECT_EQ(clicks, 1);
    // The label is a sibling of the button, not its child, so once it takes taps there is no
    // button above it to click.
    t->raycastTarget = true;
    events.tap(kCentre);
    EXPECT_EQ(clicks, 1);
}

TEST_F(Taps, ClickNeedsPressAndReleaseOnTheSameButton) {
    int a = 0, b = 0;
    SceneObject& c = canvas("Canvas");
    button(c, "A", a, {-200, 0});
    button(c, "B", b, {200, 0});
    // The buttons' centres are 640 - 200 = 440 and 640 + 200 = 840; the empty point is 260 pixels
    // below them, outside both.
    const glm::vec2 onA{440, 360}, onB{840, 360}, empty{640, 100};

    events.press(0, onA);
    EXPECT_EQ(a, 0);   // nothing on press
    events.move(0, onB);
    events.release(0);
    // The sum stays 0 only if neither button clicked: A was left, and B was never armed.
    EXPECT_EQ(a + b, 0);

    events.press(0, onB);   // pressed elsewhere, released on A
    events.move(0, onA);
    events.release(0);
    EXPECT_EQ(a + b, 0);

    events.press(0, onA);   // off and back on again
    // This goes about 328 pixels from the press, far past kDragThreshold, but no handler follows
    // the finger, so A stays armed.
    events.move(0, empty);
    events.move(0, onA);
    events.release(0);
    EXPECT_EQ(a, 1);

    // A press on nothing arms nothing, and moving onto a button later does not arm it.
    events.press(0, empty);
    events.move(0, onA);
    events.release(0);
    EXPECT_EQ(a, 1);
}

TEST_F(Taps, ButtonPressedWhileStillHeldIsClickedOnceOnRelease) {
    int clicks = 0;
    SceneObject& c = canvas("Canvas");
    button(c, "B", clicks);
    events.press(3, kCentre);
    events.press(4, kCentre);   // a second finger on the same button
    EXPECT_TRUE(events.isDown(3));
    // Each finger keeps its own armed button, so lifting 3 clicks once and leaves finger 4 armed
    // for its own click.
    events.release(3);
    EXPECT_EQ(clicks, 1);
    events.tap(kCentre);        // the tap takes a free finger, not 4
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(events.isDown(4));
    events.release(4);
    EXPECT_EQ(clicks, 3);
}

TEST_F(Taps, SwipeOnAPagingViewTurnsThePageAndClicksNothing) {
    int clicks = 0;
    SceneObject& c = canvas("Canvas");
    SceneObject& view = element(c, "View", {0, 0}, {800, 400});
    view.AddComponent<Image>();
    auto* snap = view.AddComponent<ScrollSnap>();
    snap->pages = 3;
    // The button lies inside the view, so one press arms Level and makes the ScrollSnap above it
    // follow the finger.
    button(view, "Level", clicks, {0, 0}, {200, 200});

    events.press(0, kCentre);
    // About 150 pixels from the press: past the threshold with a handler following, so the button
    // is disarmed and the release can only turn the page.
    events.move(0, kCentre + glm::vec2(-150, 5));
    events.release(0);
    EXPECT_EQ(snap->currentPage(), 1);
    EXPECT_EQ(clicks, 0);

    events.press(0, kCentre);   // a wobble under the drag threshold is still a tap
    events.move(0, kCentre + glm::vec2(4, 0));
    events.release(0);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(snap->currentPage(), 1);
}

TEST_F(Taps, ClickReportsAnElementThatIsNotOnScreen) {
    SceneObject& c = canvas("Canvas");
    SceneObject& e = element(c, "Hidden");
    e.SetActive(false);
    // Created without a canvas above it, so it is never laid out, and click() fails for it as for
    // the inactive element.
    SceneObject& loose = world.CreateObject("Loose");
    std::string error;
    EXPECT_FALSE(events.click(e, error));
    EXPECT_EQ(error, "/Canvas/Hidden is not on screen (inactive, or not under an enabled canvas)");
    EXPECT_FALSE(events.click(loose, error));

    SceneObject& plain = world.CreateObject("Plain", &c.transform());   // no UI component
    plain.SetActive(false);
    // Lays the UI out while Plain is inactive; the later SetActive(true) must still be noticed by
    // click().
    events.tap(kCentre);
    plain.SetActive(true);
    // Found on screen now; it takes no taps itself.
    EXPECT_FALSE(events.click(plain, error));
    // The canvas carries no image, so nothing at all is hit and the message ends without a path.
    EXPECT_EQ(error, "/Canvas/Plain: the tap at its centre (640, 360) lands on no touch target");
}

TEST_F(Taps, FingerOutOfRangeIsReportedAndIgnored) {
    LogCapture log;
    // Valid fingers are 0 to 9, so 10 is the first one too high. Each bad press logs one error.
    events.press(EventSystem::kFingers, kCentre);
    events.press(-1, kCentre);
    EXPECT_EQ(log.errors().size(), 2u);
    EXPECT_FALSE(events.isDown(-1));
}

TEST_F(Taps, ListenerThatThrowsIsLoggedAndLaterTapsStillWork) {
    LogCapture log;
    int clicks = 0;
    SceneObject& c = canvas("Canvas");
    Button& b = button(c, "B", clicks);
    // Added after the counting listener of button(). Its exception must not escape from tap() or
    // keep the second tap from clicking.
    b.onClick.AddListener([] { throw std::runtime_error("boom"); });
    events.tap(kCentre);
    events.tap(kCentre);
    EXPECT_EQ(clicks, 2);
    // One error for each of the two taps.
    EXPECT_EQ(log.errors().size(), 2u);
}

}  // namespace
}  // namespace engine
