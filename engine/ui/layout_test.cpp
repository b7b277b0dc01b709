// Rectangles from anchors, pivot, anchored position and size; group opacity; the node list
// following hierarchy changes that nobody announces.
#include "engine/ui/ui_layout.h"

#include <gtest/gtest.h>

#include "engine/ui/ui_test_fixture.h"

namespace engine {
namespace {

using testing::expectRect;

// Sets RectTransform fields, scales, groups and parents on small hierarchies and compares what the
// layout service then reports: screen rectangles, opacity, the node list and the draw list. The
// screen is 1280x720 unless a test resizes it, so an element with default anchors is centred on
// 640, 360. Several tests change a field or a parent and read the result with no refresh in
// between, which pins down that lookups notice such changes by themselves.
class Layout : public testing::UiFixture {};

// One row of the placement table: five values copied into a RectTransform and the rectangle they
// must give. The name serves both as the failure trace and as the element's name.
struct PlacementCase {
    const char* name;
    glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    glm::vec4 expected;   // xMin, yMin, xMax, yMax on a 1280x720 screen
};

TEST_F(Layout, RectanglesFollowAnchorsPivotAndAnchoredPosition) {
    const PlacementCase cases[] = {
        {"centre point", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {540, 310, 740, 410}},
        {"offset from centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, -20}, {200, 100}, {550, 290, 750, 390}},
        {"top-left corner, top-left pivot", {0, 1}, {0, 1}, {0, 1}, {5, -5}, {100, 50}, {5, 665, 105, 715}},
        {"pivot is what is placed", {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 0}, {0, 0}, {100, 50}, {540, 360, 640, 410}},
        {"stretch with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {10, 20, 1270, 700}},
        {"stretch, shifted", {0, 0}, {1, 1}, {0.5f, 0.5f}, {30, 0}, {0, 0}, {30, 0, 1310, 720}},
        {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {0, 80}, {0, 10, 1280, 90}},
        {"anchor box, pivot inside it", {0.25f, 0.5f}, {0.75f, 0.5f}, {0, 0.5f}, {0, 0}, {0, 60}, {320, 330, 960, 390}},
    };
    SceneObject& c = canvas("Canvas");
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        SceneObject& e = element(c, k.name);
        auto* r = e.GetComponent<RectTransform>();
        r->anchorMin = k.anchorMin;
        r->anchorMax = k.anchorMax;
        r->pivot = k.pivot;
        r->anchoredPosition = k.anchoredPosition;
        r->sizeDelta = k.sizeDelta;
        expectRect(screenRect(e), k.expected);
    }
}

// The bar is as wide as the screen less 100 and hangs from the top edge: 1180 wide at 1280, then
// 700 wide at 800, with 50 left free on each side both times.
TEST_F(Layout, StretchedElementsFollowTheScreenSize) {
    SceneObject& c = canvas("Canvas");
    SceneObject& bar = element(c, "Bar");
    auto* r = bar.GetComponent<RectTransform>();
    r->anchorMin = {0, 1};
    r->anchorMax = {1, 1};
    r->pivot = {0.5f, 1};
    r->sizeDelta = {-100, 60};
    expectRect(screenRect(bar), {50, 660, 1230, 720});
    world.service<Screen>().setSize({800, 600});
    expectRect(screenRect(bar), {50, 540, 750, 600});
    // One bad side refuses the pair, so the height is not taken either.
    world.service<Screen>().setSize({0, 600});   // refused
    EXPECT_EQ(world.service<Screen>().size(), glm::vec2(800, 600));
}

TEST_F(Layout, ChildrenArePlacedInTheirParentsRectangle) {
    SceneObject& c = canvas("Canvas");
    SceneObject& panel = element(c, "Panel", {100, 50}, {400, 200});
    SceneObject& corner = element(panel, "Corner", {0, 0}, {40, 20});
    auto* r = corner.GetComponent<RectTransform>();
    // Anchor and pivot both at the bottom right put that corner of the element on the panel's own,
    // 940, 310; its size then extends left and up from there.
    r->anchorMin = r->anchorMax = {1, 0};
    r->pivot = {1, 0};
    SceneObject& plain = world.CreateObject("NoRect", &panel.transform());   // fills its parent
    expectRect(screenRect(panel), {540, 310, 940, 510});
    expectRect(screenRect(corner), {900, 310, 940, 330});
    expectRect(screenRect(plain), {540, 310, 940, 510});
}

TEST_F(Layout, FieldChangesBetweenRefreshesCountAtOnce) {
    SceneObject& c = canvas("Canvas");
    SceneObject& panel = element(c, "Panel", {0, 0}, {400, 200});
    SceneObject& child = element(panel, "Child", {0, 0}, {50, 50});
    expectRect(screenRect(child), {615, 335, 665, 385});
    panel.GetComponent<RectTransform>()->anchoredPosition = {100, 0};   // as a tween would
    expectRect(screenRect(child), {715, 335, 765, 385});
    // The size grows and shrinks about the pivot, so the centre stays at 740, 360.
    child.GetComponent<RectTransform>()->sizeDelta = {10, 10};
    expectRect(screenRect(child), {735, 355, 745, 365});
    // The panel now spans 740..1140 x 360..560, and the child, anchored to its middle, moves to
    // 940, 460.
    panel.GetComponent<RectTransform>()->pivot = {0, 0};   // the panel's corner now sits at 740, 360
    expectRect(screenRect(child), {935, 455, 945, 465});
}

TEST_F(Layout, ScaleAndRotationTurnTheSubtreeAboutThePivot) {
    SceneObject& c = canvas("Canvas");
    SceneObject& panel = element(c, "Panel", {0, 0}, {400, 200});
    SceneObject& child = element(panel, "Child", {100, 0}, {50, 50});
    // Half scale about the pivot halves the child's offset as well as its size: its centre goes
    // from 740 to 690 and its width from 50 to 25.
    panel.transform().setLocalScale({0.5f, 0.5f, 1});
    expectRect(screenRect(panel), {540, 310, 740, 410});
    expectRect(screenRect(child), {677.5f, 347.5f, 702.5f, 372.5f});

    // Scale goes back to 1 first, so that the next checks see the rotation alone.
    panel.transform().setLocalScale({1, 1, 1});
    panel.transform().setLocalEulerAngles({0, 0, 90});
    const UiNode& n = node(child);
    EXPECT_NEAR(n.screenCenter().x, 640, 1e-3f);
    EXPECT_NEAR(n.screenCenter().y, 460, 1e-3f);   // +x of the panel now points up
    EXPECT_TRUE(n.contains({640, 480}));
    // This is where the child's centre lay before the turn.
    EXPECT_FALSE(n.contains({740, 360}));

    // A zero scale flattens the rectangle to a line, which contains no point, not even its own
    // centre.
    panel.transform().setLocalScale({0, 1, 1});
    EXPECT_FALSE(node(child).contains(node(child).screenCenter()));
}

// Leaf sits under both groups, so its opacity is 0.5 * 0.4 = 0.2; with the inner group disabled
// just the outer 0.5 is left.
TEST_F(Layout, GroupOpacitiesMultiplyDownTheHierarchy) {
    SceneObject& c = canvas("Canvas");
    SceneObject& outer = element(c, "Outer");
    SceneObject& inner = element(outer, "Inner");
    SceneObject& leaf = element(inner, "Leaf");
    outer.AddComponent<CanvasGroup>()->alpha = 0.5f;
    auto* g = inner.AddComponent<CanvasGroup>();
    g->alpha = 0.4f;
    EXPECT_FLOAT_EQ(node(leaf).groupAlpha, 0.2f);
    g->setEnabled(false);   // a disabled group has no say
    EXPECT_FLOAT_EQ(node(leaf).groupAlpha, 0.5f);
}

TEST_F(Layout, NodeListFollowsUnannouncedHierarchyChanges) {
    SceneObject& c = canvas("Canvas");
    SceneObject& a = element(c, "A", {-200, 0});
    SceneObject& b = element(c, "B", {200, 0});
    SceneObject& plain = world.CreateObject("Plain", &c.transform());   // no UI component
    layout.refresh();

    // Moved under B without any UI hook firing: its rectangle follows B's.
    plain.transform().SetParent(&b.transform());
    // Plain has no RectTransform and so takes B's whole rectangle, centred on 840, 360.
    expectRect(screenRect(plain), {790, 310, 890, 410});

    // Created after the refresh above, yet locate() must find it without another one.
    SceneObject& late = world.CreateObject("Late", &a.transform());
    EXPECT_NE(layout.locate(late), nullptr);

    // Late is itself still active; its inactive parent is what takes it out of the list.
    a.SetActive(false);
    EXPECT_EQ(layout.locate(late), nullptr);
    a.SetActive(true);
    EXPECT_NE(layout.locate(late), nullptr);

    b.transform().SetSiblingIndex(0);
    layout.refresh();
    // Comparing addresses works because the nodes stand in one list in hierarchy order: the lower
    // address comes earlier.
    EXPECT_LT(&node(b), &node(a));   // hierarchy order follows

    // Plain was moved under B above, so it goes with it.
    world.DestroyImmediate(b);
    EXPECT_EQ(layout.refresh().size(), 3u);   // canvas, A, Late

    world.DestroyImmediate(c);
    EXPECT_TRUE(layout.refresh().empty());
}

TEST_F(Layout, DisabledCanvasShowsNothing) {
    SceneObject& c = canvas("Canvas");
    SceneObject& e = element(c, "E");
    e.AddComponent<Image>();
    EXPECT_EQ(layout.refresh().size(), 2u);
    // Turns off the component while its object stays active; the elements below still lose their
    // nodes.
    c.GetComponent<Canvas>()->setEnabled(false);
    EXPECT_EQ(layout.locate(e), nullptr);
    EXPECT_TRUE(layout.drawList().empty());
}

TEST_F(Layout, DrawListGoesBackToFrontBySortingOrderThenHierarchy) {
    SceneObject& top = canvas("Top", 5);
    SceneObject& bottom = canvas("Bottom", -3);
    SceneObject& t1 = element(top, "T1");
    SceneObject& b1 = element(bottom, "B1");
    SceneObject& b2 = element(bottom, "B2");
    SceneObject& nested = element(bottom, "Nested");
    // A nested canvas sorts by its own order, so N1 is drawn by 10 and not with Bottom's -3, and
    // ends up in front of T1.
    nested.AddComponent<Canvas>()->sortingOrder = 10;
    SceneObject& n1 = element(nested, "N1");
    // The canvases and Nested get no Image, so they have nothing to draw and are absent from the
    // expected names.
    for (SceneObject* o : {&t1, &b1, &b2, &n1}) o->AddComponent<Image>();
    layout.refresh();
    std::vector<std::string> names;
    for (const UiNode* n : layout.drawList()) names.push_back(n->object->name());
    EXPECT_EQ(names, (std::vector<std::string>{"B1", "B2", "T1", "N1"}));
}

}  // namespace
}  // namespace engine
