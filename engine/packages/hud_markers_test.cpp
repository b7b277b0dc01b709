// The HUD-marker layer: its single instance, its drawing switch, the camera it places
// markers for, and where markers land on the screen.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/mesh_filter.h"
#include "engine/packages/hud_marker.h"
#include "engine/packages/hud_markers.h"
#include "engine/packages/packages_fixture.h"
#include "engine/packages/screen_projection.h"
#include "engine/ui/screen.h"

namespace engine {
namespace {

using packages_testing::PackagesTest;

// Builds worlds of cameras and markers and checks what HudMarkers lists and places for them. The
// screen is fixed at 1280x720, and the camera and marker helpers set an object up while it is
// inactive and then activate it, so its component wakes with its tag, pose and label in place.
// Layer tests read placements through placed(), while the two parameterised suites call
// worldToScreen and edgeTowards directly with tables of points. Expected pixels count from the
// bottom-left corner with y up.
class HudMarkerLayer : public PackagesTest {
protected:
    HudMarkerLayer() { world.service<Screen>().setSize({1280, 720}); }

    Camera& camera(const std::string& name, glm::vec3 position, glm::vec3 euler = glm::vec3(0), bool main = true) {
        SceneObject& o = object(name, position);
        o.transform().setEulerAngles(euler);
        // A camera made with main = false stays untagged, so the layer can reach it only when it
        // is named explicitly.
        if (main) o.setTag("MainCamera");
        auto* c = o.AddComponent<Camera>();
        // With 90 degrees of vertical view the half-height of the picture equals the depth (tan 45
        // is 1), which keeps the expected pixels easy to work out by hand.
        c->fieldOfView = 90;
        activate(o);
        return *c;
    }

    // Here the object is active before the component is added, so the layer is live as soon as
    // this returns, with its fields at their defaults.
    HudMarkers& layer() { return *activate(object("Markers")).AddComponent<HudMarkers>(); }

    HudMarker& marker(const std::string& name, glm::vec3 position, const std::string& label = "") {
        SceneObject& o = object(name, position);
        auto* m = o.AddComponent<HudMarker>();
        m->label = label;
        activate(o);
        return *m;
    }

    // A fresh vector for each call, so a count taken from the result covers one placement only.
    std::vector<HudMarkerPlacement> placed(const HudMarkers& l) {
        std::vector<HudMarkerPlacement> out;
        l.place(out);
        return out;
    }
};

TEST_F(HudMarkerLayer, InstanceIsTheLiveLayerAndClearsWhenItGoes) {
    EXPECT_EQ(HudMarkers::instance(), nullptr);
    HudMarkers& first = layer();
    EXPECT_EQ(HudMarkers::instance(), &first);
    HudMarkers& second = layer();
    EXPECT_EQ(HudMarkers::instance(), &second) << "the layer of a newly loaded scene takes over";
    // The first layer still exists at this point, yet the slot becomes empty: it is cleared, not
    // handed back to the earlier layer.
    world.DestroyImmediate(second.gameObject());
    EXPECT_EQ(HudMarkers::instance(), nullptr);
    (void)first;
}

// A plain TEST, because the fixture's world would live until after the body, and here the world
// has to end before the last check.
TEST(HudMarkersInstance, IsGoneWithItsWorld) {
    {
        World world;
        world.CreateObject("Markers").AddComponent<HudMarkers>();
        ASSERT_NE(HudMarkers::instance(), nullptr);
    }
    EXPECT_EQ(HudMarkers::instance(), nullptr);
}

TEST_F(HudMarkerLayer, ListsEnabledMarkersOnActiveObjectsOnly) {
    HudMarkers& l = layer();
    HudMarker& a = marker("A", {0, 0, 5});
    HudMarker& b = marker("B", {0, 0, 6});
    // The markers are expected in the order they were created; the placement test relies on that
    // order when it indexes its results.
    EXPECT_EQ(l.markers(), (std::vector<HudMarker*>{&a, &b}));
    a.setEnabled(false);
    b.gameObject().SetActive(false);
    EXPECT_TRUE(l.markers().empty());
    // A is listed again first, so that its destruction, and not its disabled state, is what
    // empties the list. B stays inactive throughout.
    a.setEnabled(true);
    world.DestroyImmediate(a.gameObject());
    EXPECT_TRUE(l.markers().empty());
}

TEST_F(HudMarkerLayer, RenderSwitchOffPlacesNothing) {
    camera("Cam", {0, 0, 0});
    HudMarkers& l = layer();
    marker("Lion", {0, 0, 10}, "Lion");
    EXPECT_TRUE(l.render) << "drawing is on by default";
    EXPECT_EQ(placed(l).size(), 1u);
    l.render = false;
    EXPECT_TRUE(placed(l).empty());
    // The dump has to agree with place(): it shows the switch as off and an empty list, although a
    // marker stands straight ahead of the camera.
    nlohmann::json dump;
    l.dumpState(dump);
    EXPECT_EQ(dump["render"], false);
    EXPECT_TRUE(dump["placed"].empty());
}

// screen and depth are compared only when visible is true; rows that expect no result leave them
// at zero.
struct ProjectionCase {
    const char* name;
    glm::vec3 cameraPosition, cameraEuler, point;
    bool visible;
    glm::vec2 screen;
    float depth;
};

class ScreenProjection : public HudMarkerLayer, public ::testing::WithParamInterface<ProjectionCase> {};

// 90 degrees of vertical view on a 16:9 screen: at depth d the screen spans ±d vertically
// and ±d·16/9 sideways.
TEST_P(ScreenProjection, PlacesPointsForTheCamerasPoseAndFieldOfView) {
    const ProjectionCase& c = GetParam();
    Camera& cam = camera("Cam", c.cameraPosition, c.cameraEuler);
    auto p = worldToScreen(cam, {1280, 720}, c.point);
    // Fatal on a mismatch, since the lines below dereference the optional.
    ASSERT_EQ(p.has_value(), c.visible);
    if (!c.visible) return;
    EXPECT_NEAR(p->x, c.screen.x, 1e-2f);
    EXPECT_NEAR(p->y, c.screen.y, 1e-2f);
    EXPECT_NEAR(p->z, c.depth, 1e-4f);
}

// At depth 10 the half-width is 10·16/9 = 17.78, so x = 10 lands 10/17.78·640 = 360 pixels right
// of the centre, at 1000. In the same way x = -40 lands 1440 pixels left of it, at -800: points in
// front are not clamped to the screen. The point 0.1 ahead is in front of the camera but not
// beyond its near plane, so it gives nothing.
INSTANTIATE_TEST_SUITE_P(
    Points, ScreenProjection,
    ::testing::Values(
        ProjectionCase{"StraightAhead", {0, 0, 0}, {0, 0, 0}, {0, 0, 10}, true, {640, 360}, 10},
        ProjectionCase{"TopEdge", {0, 0, 0}, {0, 0, 0}, {0, 10, 10}, true, {640, 720}, 10},
        ProjectionCase{"RightIsPositiveX", {0, 0, 0}, {0, 0, 0}, {10, 0, 10}, true, {1000, 360}, 10},
        ProjectionCase{"OffScreenLeft", {0, 0, 0}, {0, 0, 0}, {-40, 0, 10}, true, {640 - 1440, 360}, 10},
        ProjectionCase{"Behind", {0, 0, 0}, {0, 0, 0}, {0, 0, -10}, false, {}, 0},
        ProjectionCase{"InsideNearPlane", {0, 0, 0}, {0, 0, 0}, {0, 0, 0.1f}, false, {}, 0},
        ProjectionCase{"MovedCamera", {5, 2, -3}, {0, 0, 0}, {5, 2, 7}, true, {640, 360}, 10},
        // Turned 90 degrees about y, the camera looks along +x, and +z is on its left.
        ProjectionCase{"TurnedCamera", {0, 0, 0}, {0, 90, 0}, {10, 0, 0}, true, {640, 360}, 10},
        ProjectionCase{"TurnedCameraLeft", {0, 0, 0}, {0, 90, 0}, {10, 0, 10}, true, {280, 360}, 10}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HudMarkerLayer, ProjectionRefusesAFieldOfViewOutsideItsRange) {
    Camera& cam = camera("Cam", {0, 0, 0});
    // Both ends of the range are excluded, and NaN is refused because it fails every ordered
    // comparison in the range check.
    for (float fov : {0.0f, -10.0f, 180.0f, std::nanf("")}) {
        cam.fieldOfView = fov;
        EXPECT_FALSE(worldToScreen(cam, {1280, 720}, {0, 0, 10}).has_value()) << fov;
    }
}

TEST_F(HudMarkerLayer, PlacementUsesTheScreenSizeAndPinsMarkersBehindToTheEdge) {
    camera("Cam", {0, 0, 0});
    HudMarkers& l = layer();
    HudMarker& ahead = marker("Ahead", {0, 0, 10}, "Crate");
    // Only the sideways offset counts here: the direction is (1, 0), so the marker goes from the
    // centre half a width to the right, 400 + 400 = 800.
    HudMarker& behind = marker("Behind", {3, 0, -10});
    // In front but outside the view. At 800x600 the half-width at depth 10 is 13.33, so x = 40
    // projects to 400 + 3·400 = 1600, past the right edge at 800.
    HudMarker& aside = marker("Aside", {40, 0, 10});
    // Resized after the layer and markers exist, so a size remembered from earlier would put the
    // centre at 640, 360 instead of 400, 300.
    world.service<Screen>().setSize({800, 600});
    auto p = placed(l);
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].marker, &ahead);
    EXPECT_NEAR(p[0].screen.x, 400, 1e-2f);
    EXPECT_NEAR(p[0].screen.y, 300, 1e-2f);
    EXPECT_TRUE(p[0].onScreen);
    EXPECT_FALSE(p[0].behind);
    EXPECT_EQ(p[1].marker, &behind);
    EXPECT_TRUE(p[1].behind);
    EXPECT_FALSE(p[1].onScreen);
    EXPECT_NEAR(p[1].screen.x, 800, 1e-2f) << "behind and to the right: on the right edge";
    // The depth keeps its sign, so a point behind the camera reports a negative distance.
    EXPECT_NEAR(p[1].depth, -10, 1e-4f);
    EXPECT_EQ(p[2].marker, &aside);
    EXPECT_FALSE(p[2].onScreen);
    EXPECT_FALSE(p[2].behind);
}

struct EdgeCase {
    const char* name;
    glm::vec3 point;   // camera at the origin looking along +z, 1280x720
    glm::vec2 edge;
};

class MarkerBehind : public HudMarkerLayer, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(MarkerBehind, SitsOnTheEdgeOnItsSide) {
    Camera& cam = camera("Cam", {0, 0, 0});
    // edgeTowards does not check that the point is behind; the caller decides when to use it,
    // which is why a point inside the near plane can be tested here too.
    auto p = edgeTowards(cam, {1280, 720}, GetParam().point);
    ASSERT_TRUE(p.has_value());
    EXPECT_NEAR(p->x, GetParam().edge.x, 1e-2f);
    EXPECT_NEAR(p->y, GetParam().edge.y, 1e-2f);
}

// The ray from the centre stops at whichever edge it meets first. For {8, 4, -5} the direction is
// (0.894, 0.447): the side edge is 640/0.894 = 716 pixels away and the top 360/0.447 = 805, so it
// stops at the side, 716·0.447 = 320 above the centre. Straight behind has no direction of its own
// and falls back to down, the middle of the bottom edge.
INSTANTIATE_TEST_SUITE_P(
    Points, MarkerBehind,
    ::testing::Values(EdgeCase{"RightBehind", {10, 0, -5}, {1280, 360}},
                      EdgeCase{"LeftBehind", {-10, 0, -5}, {0, 360}},
                      EdgeCase{"AboveBehind", {0, 4, -5}, {640, 720}},
                      // Up 1 for every 2 to the right: the ray from the centre leaves by the right edge.
                      EdgeCase{"RightAndUp", {8, 4, -5}, {1280, 360 + 320}},
                      EdgeCase{"StraightBehind", {0, 0, -5}, {640, 0}},
                      EdgeCase{"InsideTheNearPlane", {2, 0, 0.1f}, {1280, 360}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HudMarkerLayer, ChangeCameraTakesTheMainCameraOfTheMoment) {
    // The on-foot camera looks along +z, the vehicle's along +x.
    Camera& onFoot = camera("FPS_Camera", {0, 0, 0});
    Camera& vehicle = camera("VehicleCamera", {0, 0, 0}, {0, 90, 0});
    // Both cameras carry the MainCamera tag, so being active is what decides between them.
    vehicle.gameObject().SetActive(false);
    HudMarkers& l = layer();
    marker("Target", {10, 0, 1});
    l.ChangeCamera();
    EXPECT_EQ(l.viewCamera(), &onFoot);
    auto p = placed(l);
    ASSERT_EQ(p.size(), 1u);
    // The target is only 1 ahead of this camera and 10 to the side: 640 + 10/1.778·640 = 4240.
    EXPECT_GT(p[0].screen.x, 1280) << "far off to the right of the on-foot view";

    // Entering the vehicle: the cameras switch, then the layer is asked.
    vehicle.gameObject().SetActive(true);
    onFoot.gameObject().SetActive(false);
    EXPECT_EQ(l.viewCamera(), &onFoot) << "kept until asked";
    l.ChangeCamera();
    EXPECT_EQ(l.viewCamera(), &vehicle);
    p = placed(l);
    ASSERT_EQ(p.size(), 1u);
    // 10 ahead and 1 to the left: 1/10 of the half-width 10·16/9 left of the centre.
    EXPECT_NEAR(p[0].screen.x, 640 - 36, 1e-2f);
    EXPECT_NEAR(p[0].depth, 10, 1e-4f);
}

TEST_F(HudMarkerLayer, ChangeCameraIsBindableWithAndWithoutACamera) {
    camera("Main", {0, 0, 0});
    Camera& other = camera("Other", {0, 0, 0}, {}, false);
    HudMarkers& l = layer();
    const TypeInfo& t = typeOf<HudMarkers>();
    // The argument is the handle of the camera's object, not of the Camera component, as a scene's
    // action list would name it.
    t.op("ChangeCamera", ArgKind::Object)->call(&l, Arg::ofObject(other.gameObject().handle()));
    EXPECT_EQ(l.viewCamera(), &other);
    // The same operation name is looked up by argument kind; without an argument it goes back to
    // the tagged main camera.
    t.op("ChangeCamera", ArgKind::None)->call(&l, Arg::none());
    EXPECT_EQ(l.viewCamera()->gameObject().name(), "Main");
}

TEST_F(HudMarkerLayer, WithoutCamerasNothingIsPlaced) {
    HudMarkers& l = layer();
    marker("Lion", {0, 0, 10});
    EXPECT_EQ(l.viewCamera(), nullptr);
    // The marker would be straight ahead of a camera at the origin, so the empty result comes from
    // the missing camera alone.
    EXPECT_TRUE(placed(l).empty());
}

}  // namespace
}  // namespace engine
