// The on-foot walker: walking by the stick relative to its facing, sliding along walls,
// falling to the ground, turning and pitching its camera by the look axes (from the mouse and
// the swipe area), and doing nothing while put away, disabled or paused.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/mesh_filter.h"
#include "engine/input/swipe_area.h"
#include "engine/log/log.h"
#include "engine/packages/first_person_controller.h"
#include "engine/packages/packages_fixture.h"
#include "engine/packages/register_types.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

using packages_testing::PackagesTest;

// Builds a player with an eye and a camera, and drives it through the input service the way a
// device would: stick axes that hold, and pointer movement that lasts one frame.
class Walker : public PackagesTest {
protected:
    // Both are replaced by each call of walker() and null before the first.
    SceneObject* eye = nullptr;
    SceneObject* cam = nullptr;

    // A 2 m capsule on the ground with its eye 1.6 m up and a detached camera riding there.
    FirstPersonController& walker(glm::vec3 position = glm::vec3(0), float yaw = 0, bool withController = true) {
        SceneObject& o = object("Player", position);
        o.transform().setEulerAngles({0, yaw, 0});
        if (withController) controller(o);
        auto* w = o.AddComponent<FirstPersonController>();
        eye = &activate(object("Eye", position + glm::vec3(0, 1.6f, 0), &o.transform()));
        // It has no parent, so it follows the player only because placeCamera() puts it there in
        // LateUpdate().
        cam = &object("Camera");
        cam->AddComponent<Camera>();
        // The camera has no tilt, so Start() begins with pitch 0 and the tests can count degrees
        // from there.
        cam->transform().setEulerAngles({0, yaw, 0});
        w->camera = &cam->transform();
        w->eye = &eye->transform();
        activate(*cam);
        activate(o);
        return *w;
    }

    // The axes keep their values over the following frames until set again, so one call drives a
    // whole run().
    void stick(float horizontal, float vertical) {
        input.setAxis("Horizontal", horizontal);
        input.setAxis("Vertical", vertical);
    }

    // Look movement in pixels, seen by the next frame only.
    void look(glm::vec2 pixels) { input.pointerMoved(pixels); }

    // Degrees from +Z towards +X: 0 faces north, 90 east. atan2 gives -180..180, so a turn of 189
    // degrees reads as -171.
    static float heading(const Transform& t) {
        const glm::vec3 f = t.forward();
        return glm::degrees(std::atan2(f.x, f.z));
    }

    static void expectNear(glm::vec3 actual, glm::vec3 expected, float tolerance) {
        EXPECT_NEAR(actual.x, expected.x, tolerance);
        EXPECT_NEAR(actual.y, expected.y, tolerance);
        EXPECT_NEAR(actual.z, expected.z, tolerance);
    }
};

// Ground top at y = 0; the capsule's skin keeps it 0.02 above.
constexpr float kStanding = 0.02f;

struct WalkCase {
    const char* name;
    float yaw;
    float horizontal, vertical;
    glm::vec3 perSecond;   // expected displacement in one second at walkSpeed 5
};

class Walking : public Walker, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(Walking, MovesByTheStickRelativeToItsFacing) {
    const WalkCase& c = GetParam();
    ground();
    FirstPersonController& w = walker({0, 0, 0}, c.yaw);
    // The capsule has to come to rest first, or the settling would show up in the measured
    // displacement and isGrounded() could still be false.
    run(0.2);   // settle on the ground
    ASSERT_TRUE(w.isGrounded());
    const glm::vec3 start = w.transform().position();
    stick(c.horizontal, c.vertical);
    run(1);
    // The vertical part is compared too, so sinking or hopping while walking would fail as well.
    expectNear(w.transform().position() - start, c.perSecond, 0.02f);
    EXPECT_TRUE(w.isGrounded()) << "walking on flat ground stays on it";
    const float yaw = glm::radians(c.yaw);
    expectNear(w.transform().forward(), {std::sin(yaw), 0, std::cos(yaw)}, 1e-5f);   // the stick never turns
}

INSTANTIATE_TEST_SUITE_P(
    Stick, Walking,
    ::testing::Values(WalkCase{"Forward", 0, 0, 1, {0, 0, 5}},
                      WalkCase{"ForwardFacingEast", 90, 0, 1, {5, 0, 0}},
                      WalkCase{"Backward", 0, 0, -1, {0, 0, -5}},
                      WalkCase{"StrafeRight", 0, 1, 0, {5, 0, 0}},
                      WalkCase{"StrafeLeftFacingEast", 90, -1, 0, {0, 0, 5}},
                      WalkCase{"DiagonalIsNoFaster", 0, 1, 1, {3.5355339f, 0, 3.5355339f}},
                      WalkCase{"HalfStickFacingSouth", 180, 0, 0.5f, {0, 0, -2.5f}},
                      WalkCase{"OverDrivenAxesAreClamped", 0, 0, 3, {0, 0, 5}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Walker, SlidesAlongAWallItWalksIntoAtAnAngle) {
    ground();
    box("Wall", {0, 1, 3}, {40, 4, 1});   // face at z = 2.5
    FirstPersonController& w = walker({0, 0, 0}, 45);
    run(0.2);
    stick(0, 1);
    // At 3.54 units per second towards the wall it touches after about 0.56 s; the rest of the 2 s
    // is sliding. Unhindered it would reach x = 7.07.
    run(2);
    const glm::vec3 p = w.transform().position();
    EXPECT_NEAR(p.z, 2.5f - 0.5f - 0.02f, 0.01f) << "held at the wall, the skin off its face";
    // Diagonally at 5 m/s: 3.54 m/s along the wall, kept while pressed against it.
    EXPECT_GT(p.x, 6.5f);
    EXPECT_NEAR(p.y, kStanding, 0.01f);
}

TEST_F(Walker, FallsUnderGravityUntilItStandsOnTheGround) {
    ground();
    FirstPersonController& w = walker({0, 3, 0});
    run(0.2);
    EXPECT_FALSE(w.isGrounded());
    // 20 m/s² integrated per frame: a little over 0.4 m in 0.2 s.
    EXPECT_NEAR(w.transform().position().y, 3 - 0.5f * 20 * 0.04f, 0.1f);
    // Falling 3 units at 20 units per second squared takes about 0.55 s, so it has long landed by
    // now.
    run(1);
    EXPECT_TRUE(w.isGrounded());
    EXPECT_NEAR(w.transform().position().y, kStanding, 5e-3f);
    // A second at rest shows that gravity does not build up and push the capsule into the ground
    // or make it bounce.
    run(1);
    EXPECT_NEAR(w.transform().position().y, kStanding, 5e-3f) << "and stays there";
}

TEST_F(Walker, WalksOffALedgeAndLandsBelow) {
    ground();
    box("Platform", {0, 1, 0}, {4, 2, 4});   // top at y = 2, edge at z = 2
    // Starts a little above the platform and drops onto it within the 0.3 s below.
    FirstPersonController& w = walker({0, 2.1f, 0});
    run(0.3);
    ASSERT_NEAR(w.transform().position().y, 2 + kStanding, 0.01f);
    stick(0, 1);
    run(2);
    const glm::vec3 p = w.transform().position();
    EXPECT_NEAR(p.y, kStanding, 0.01f);
    // 5 units per second for 2 s from z = 0, with the fall of 2 units on the way.
    EXPECT_NEAR(p.z, 10, 0.05f) << "falling takes none of the walking speed";
}

// Without a controller nothing pulls it down, so y stays 5. isGrounded() is false as well, because
// it asks the CharacterController.
TEST_F(Walker, WithoutACharacterControllerItWalksWithoutGravity) {
    FirstPersonController& w = walker({0, 5, 0}, 0, false);
    stick(0, 1);
    run(1);
    expectNear(w.transform().position(), {0, 5, 5}, 1e-3f);
    EXPECT_FALSE(w.isGrounded());
}

TEST_F(Walker, StepsComeEveryStepLengthWalkedOnTheGround) {
    struct Case {
        const char* what;
        float stepLength;
        glm::vec2 stick;
        float startHeight;
        int steps;
    };
    // 5 m in steps of 0.8 make 6.25, so 6 steps with the rest kept in stride_; 2.5 m in steps of
    // 0.5 make 5. A fall from 20 units takes about 1.4 s, longer than the 1.2 s each case runs, so
    // the last walker never touches the ground.
    const Case cases[] = {
        {"walking 5 m", 0.8f, {0, 1}, 0, 6},
        {"walking 2.5 m sideways", 0.5f, {0.5f, 0}, 0, 5},
        {"standing", 0.8f, {0, 0}, 0, 0},
        {"steps off", 0, {0, 1}, 0, 0},
        {"walking in the air", 0.8f, {0, 1}, 20, 0},
    };
    ground();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FirstPersonController& w = walker({0, c.startHeight, 0});
        w.stepLength = c.stepLength;
        // The stick is at rest here, so no stride is gathered before the listener is added.
        run(0.2);   // settled on the ground, or still falling
        int steps = 0;
        w.onStep.AddListener([&] { ++steps; });
        stick(c.stick.x, c.stick.y);
        run(1);
        EXPECT_EQ(steps, c.steps);
        // The axes would otherwise stay set and make the next case's walker move while it settles.
        stick(0, 0);
        // Removed at once, so that it neither stands in the way of the next walker nor answers the
        // same stick.
        world.DestroyImmediate(w.gameObject());
    }
}

// What the pointer does while the look movement arrives: not pressed, pressed, let go in that same
// frame, or locked by the game.
enum class LookHold { None, Held, Released, Locked };

struct LookCase {
    const char* name;
    glm::vec2 pixels;
    bool needsButton;   // lookButton = pointer 0
    LookHold hold;
    float yaw, pitch;   // degrees after the frame
};

class Looking : public Walker, public ::testing::WithParamInterface<LookCase> {};

// Each case feeds one frame of pointer movement and checks the heading, the pitch and the camera
// that follows from both. 100 pixels make 10 axis units at 0.1 per pixel, and at 1.5 degrees per
// unit that is 15 degrees.
TEST_P(Looking, TurnsAndPitchesByTheLookAxes) {
    const LookCase& c = GetParam();
    FirstPersonController& w = walker({0, 0, 0}, 0, false);
    if (c.needsButton) w.lookButton = InputButton::Pointer(0);
    if (c.hold == LookHold::Locked) input.lockPointer();
    else if (c.hold != LookHold::None) input.pointerDown(0);
    // One frame passes with the button already down or the lock already held, so the movement
    // comes in the middle of a drag and not with the press.
    frames(1);
    // Let go before the frame that carries the movement: held() no longer answers there, and
    // looking() has to accept the button's up event instead.
    if (c.hold == LookHold::Released) input.pointerUp(0);
    look(c.pixels);
    frames(1);
    EXPECT_NEAR(heading(w.transform()), c.yaw, 1e-3f);
    EXPECT_NEAR(w.pitch(), c.pitch, 1e-3f);
    // The camera looks the same way.
    const float yaw = glm::radians(c.yaw), pitch = glm::radians(c.pitch);
    // A positive pitch looks down, hence the minus on the vertical part.
    expectNear(cam->transform().forward(),
               {std::sin(yaw) * std::cos(pitch), -std::sin(pitch), std::cos(yaw) * std::cos(pitch)}, 1e-4f);
}

// 0.1 axis unit per pixel, 1.5 degrees per unit: 0.15 degrees per pixel.
INSTANTIATE_TEST_SUITE_P(
    Axes, Looking,
    ::testing::Values(LookCase{"RightTurnsRight", {100, 0}, false, LookHold::None, 15, 0},
                      LookCase{"LeftTurnsLeft", {-200, 0}, false, LookHold::None, -30, 0},
                      LookCase{"UpLooksUp", {0, 100}, false, LookHold::None, 0, -15},
                      LookCase{"DownLooksDown", {0, -60}, false, LookHold::None, 0, 9},
                      LookCase{"BothAtOnce", {100, 100}, false, LookHold::None, 15, -15},
                      LookCase{"HoverWithoutTheButtonDoesNothing", {100, 100}, true, LookHold::None, 0, 0},
                      LookCase{"DragWithTheButtonLooks", {100, 100}, true, LookHold::Held, 15, -15},
                      LookCase{"TheReleaseFrameKeepsTheDragsLastMove", {100, 0}, true, LookHold::Released, 15, 0},
                      LookCase{"ALockedPointerLooksWithoutTheButton", {100, 0}, true, LookHold::Locked, 15, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct PitchCase {
    const char* name;
    float minPitch, maxPitch;
    // Pixels of upward movement in each of three frames; negative moves down.
    float pixelsUp;
    float pitch;
};

class PitchLimits : public Walker, public ::testing::WithParamInterface<PitchCase> {};

TEST_P(PitchLimits, StopsAtItsLimits) {
    const PitchCase& c = GetParam();
    FirstPersonController& w = walker({0, 0, 0}, 0, false);
    w.minPitch = c.minPitch;
    w.maxPitch = c.maxPitch;
    // 1000 pixels are 150 degrees per frame, 450 in all, far past any limit used here. Even the
    // narrow case, at 30 degrees per frame, reaches its maximum of 10 in the first.
    for (int i = 0; i < 3; ++i) {
        look({0, c.pixelsUp});
        frames(1);
    }
    EXPECT_NEAR(w.pitch(), c.pitch, 1e-3f);
    EXPECT_NEAR(cam->transform().forward().y, -std::sin(glm::radians(c.pitch)), 1e-4f);
    look({0, -c.pixelsUp / 3});   // back off the limit at once: no wound-up excess
    frames(1);
    // The pitch itself is clamped each frame, so nothing beyond the limit is stored. From -80, a
    // third of 1000 pixels back is 50 degrees and gives -30 at once; a stored excess would still
    // hold the view at -80.
    EXPECT_NEAR(w.pitch(), c.pitch + c.pixelsUp / 3 * 0.15f, 1e-3f);
}

// In the last case pitchRange() narrows -120..120 to -90..90, so the view stops straight up and
// does not tip over backwards.
INSTANTIATE_TEST_SUITE_P(
    Limits, PitchLimits,
    ::testing::Values(PitchCase{"StraightUpStopsAtMin", -80, 80, 1000, -80},
                      PitchCase{"StraightDownStopsAtMax", -80, 80, -1000, 80},
                      PitchCase{"NarrowLimits", -30, 10, -200, 10},
                      PitchCase{"LimitsBeyondVerticalStopAtVertical", -120, 120, 1000, -90}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Walker, LimitsInTheWrongOrderAreReportedAndKeepTheViewLevel) {
    // Has to be in place before activate(), because Awake() reports the limits.
    LogCapture log;
    SceneObject& o = object("Player");
    auto* w = o.AddComponent<FirstPersonController>();
    w->minPitch = 30;
    w->maxPitch = -30;
    activate(o);
    EXPECT_TRUE(log.contains("FirstPersonController on /Player: minPitch 30.0 is above maxPitch -30.0; "
                             "the view can only stay level"))
        << ::testing::PrintToString(log.texts());
    // Would be 75 degrees up with usable limits. With the order reversed pitchRange() gives (0,
    // 0), which clamps any movement back to level.
    look({0, 500});
    frames(1);
    EXPECT_EQ(w->pitch(), 0);
}

TEST_F(Walker, StartsFromTheCamerasAuthoredTilt) {
    SceneObject& o = object("Player");
    o.transform().setEulerAngles({0, 90, 0});
    auto* w = o.AddComponent<FirstPersonController>();
    SceneObject& c = activate(object("Camera"));
    // Tilted 20 degrees down and facing the same way as the player, so in the player's own space
    // the camera looks along (0, -sin 20, cos 20), from which Start() gets a pitch of 20.
    c.transform().setEulerAngles({20, 90, 0});
    w->camera = &c.transform();
    activate(o);
    // Runs Start() and then LateUpdate(), which writes the camera's rotation. Had the pitch begun
    // at 0, the authored tilt would be lost in this first frame.
    frames(1);
    EXPECT_NEAR(w->pitch(), 20, 1e-3f);
    const glm::vec3 e = c.transform().eulerAngles();
    EXPECT_NEAR(e.x, 20, 1e-3f);
    EXPECT_NEAR(e.y, 90, 1e-3f);
}

TEST_F(Walker, CameraRidesAtTheEyeOrAtItsDistanceBehind) {
    ground();
    FirstPersonController& w = walker({0, 0, 0}, 0);
    look({600, -200});   // 90 degrees right, 30 down
    stick(0, 1);
    run(1);
    // The tolerance can be this tight on a moving player because the camera is placed in
    // LateUpdate(), after Update() has moved the object.
    expectNear(cam->transform().position(), eye->transform().position(), 1e-5f);
    EXPECT_GT(eye->transform().position().x, 4) << "it walked east after the turn";

    w.cameraDistance = 4;
    frames(1);
    // Facing east and 30 degrees down, the view is (0.87, -0.5, 0); 4 units back along it put the
    // camera 3.46 west of the eye and 2 above it.
    const glm::vec3 view = cam->transform().forward();
    expectNear(view, {std::cos(glm::radians(30.0f)), -std::sin(glm::radians(30.0f)), 0}, 1e-4f);
    expectNear(cam->transform().position(), eye->transform().position() - view * 4.0f, 1e-4f);
}

// Walker facing north (+Z), its eye 1.62 up; the camera 4 behind it along the view.
struct CameraBlockCase {
    const char* name;
    float lookUp;          // pixels of upward look (200: 30 degrees)
    glm::vec3 wallAt;      // a 20 x 6 x 1 wall's centre; none when y < -50
    float expectedBack;    // how far behind the eye the camera ends along the view
};

class CameraBlocked : public Walker, public ::testing::WithParamInterface<CameraBlockCase> {};

TEST_P(CameraBlocked, ComesInFrontOfWhatStandsBehind) {
    const CameraBlockCase& c = GetParam();
    ground();
    // A centre far below the ground marks a case without a wall.
    if (c.wallAt.y > -50) box("Wall", c.wallAt, {20, 6, 1});
    FirstPersonController& w = walker({0, 0, 0}, 0);
    w.cameraDistance = 4;
    look({0, c.lookUp});
    // Long enough for the capsule to settle on its skin, which lifts the eye from 1.6 to the 1.62
    // the cases count with.
    run(0.5);
    const glm::vec3 view = cam->transform().forward();
    const glm::vec3 offset = cam->transform().position() - eye->transform().position();
    // The part of the offset that lies straight back along the view, which is the distance
    // clearDistanceBehind() returned.
    EXPECT_NEAR(glm::dot(offset, -view), c.expectedBack, 0.02f);
    expectNear(offset, -view * glm::dot(offset, -view), 1e-4f);   // still straight behind along the view
    // In the case that looks up, the camera ends at 1.62 - 2.74 * sin 30 = 0.25, the radius of the
    // swept sphere.
    EXPECT_GT(cam->transform().position().y, 0.2f) << "never under the ground";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CameraBlocked,
    ::testing::Values(
        // Open ground, level view: the whole distance.
        CameraBlockCase{"NothingBehind", 0, {0, -100, 0}, 4},
        // A wall whose face is 2 behind the eye: the camera's sphere (0.25) stops at it.
        CameraBlockCase{"WallBehind", 0, {0, 3, -2.5f}, 1.75f},
        // A wall 6 behind is out of reach: nothing changes.
        CameraBlockCase{"WallBeyondTheDistance", 0, {0, 3, -6.5f}, 4},
        // Looking 30 up swings the camera down behind: held above the ground, where the
        // sphere touches it, (1.62 - 0.25) / sin 30 = 2.74 back.
        CameraBlockCase{"GroundWhenLookingUp", 200, {0, -100, 0}, 2.74f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Walker, KeepsThePlaceItIsPutAt) {
    ground();
    FirstPersonController& w = walker();
    run(0.5);
    // Set on the Transform and not through the walker. The next frames must carry on from the new
    // place and not pull the player back to where the mover last left it.
    w.transform().setPosition({10, 0, -7});   // as a script or a respawn puts the player
    run(1);
    expectNear(w.transform().position(), {10, kStanding, -7}, 5e-3f);
    expectNear(cam->transform().position(), eye->transform().position(), 1e-5f);   // the view went along
}

// Three ways out of play at different levels: the whole object, this component alone, and the time
// of the whole world.
enum class PutAway { Deactivated, Disabled, Paused };

class PutAwayWalker : public Walker, public ::testing::WithParamInterface<PutAway> {};

TEST_P(PutAwayWalker, NeitherWalksNorTurns) {
    ground();
    FirstPersonController& w = walker();
    // The walker must be at rest before its place is recorded, since the comparisons below are
    // exact.
    run(0.5);
    const glm::vec3 position = w.transform().position();
    const glm::quat rotation = w.transform().rotation(), view = cam->transform().rotation();
    switch (GetParam()) {
        case PutAway::Deactivated: w.gameObject().SetActive(false); break;
        case PutAway::Disabled: w.setEnabled(false); break;
        case PutAway::Paused: world.setTimeScale(0); break;
    }
    stick(1, 1);
    for (int i = 0; i < 30; ++i) {
        // Given anew for each frame, as a movement is seen by one frame only. Together with the
        // stick set above, any frame that got through would both walk and turn the player.
        look({100, 100});
        frames(1);
    }
    EXPECT_EQ(w.transform().position(), position);
    EXPECT_EQ(w.transform().rotation(), rotation);
    // While paused LateUpdate() may still place the camera, but from an unchanged rotation and
    // pitch, so the view comes out the same.
    EXPECT_EQ(cam->transform().rotation(), view);
    EXPECT_EQ(w.pitch(), 0);

    // Back in play it walks from where it was, with no jump for the time away.
    w.gameObject().SetActive(true);
    // The ways back are all taken whichever one was used; those that do not apply change nothing.
    w.setEnabled(true);
    world.setTimeScale(1);
    stick(0, 1);
    run(1);
    // Straight along +Z for one second. Looks saved up while away, 15 degrees for each of 30
    // frames, would have turned it off this line.
    expectNear(w.transform().position() - position, {0, 0, 5}, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(Ways, PutAwayWalker,
                         ::testing::Values(PutAway::Deactivated, PutAway::Disabled, PutAway::Paused),
                         [](const auto& info) {
                             switch (info.param) {
                                 case PutAway::Deactivated: return std::string("Deactivated");
                                 case PutAway::Disabled: return std::string("Disabled");
                                 case PutAway::Paused: return std::string("Paused");
                             }
                             // Reached by no enumerator; it gives the function a return value
                             // after the switch.
                             return std::string();
                         });

TEST_F(Walker, ASwipeAcrossTheScreenTurnsAboutHalfWayRound) {
    // The look area over the whole 1280x720 screen, as the gameplay scene has it.
    SceneObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    SceneObject& area = world.CreateObject("LookArea", &canvas.transform());
    auto* rect = area.AddComponent<RectTransform>();
    // Anchors at opposite corners with no extra size stretch the area over its whole parent.
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    rect->sizeDelta = {0, 0};
    area.AddComponent<Image>();
    area.AddComponent<SwipeArea>();
    FirstPersonController& w = walker({0, 0, 0}, 0, false);
    w.lookButton = InputButton::Pointer(0);   // the swipe area holds it while dragged

    EventSystem& events = world.service<EventSystem>();
    events.press(0, {10, 360});
    // The first move repeats the place of the press; the 63 that follow go 20 pixels each, 1260 in
    // all.
    for (int x = 10; x <= 1270; x += 20) {
        events.move(0, {static_cast<float>(x), 360});
        // A frame for each move, so the turn is made of many small movements, as in a real drag.
        frames(1);
    }
    events.release(0);
    frames(1);
    // 1260 pixels at 0.15 degrees each.
    EXPECT_NEAR(heading(w.transform()), 189 - 360, 1e-2f);
    EXPECT_NEAR(w.pitch(), 0, 1e-4f);
}

TEST_F(Walker, ReadsItsFieldsFromTheScene) {
    // The loader finds components by their type names, so the types have to be registered before
    // the scene is read.
    registerCoreTypes();
    registerPackagesTypes();
    SceneLoader loader(world, "content");
    LoadResult r = loader.loadJson(nlohmann::json::parse(R"({"objects": [
      {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera"}]},
      {"name": "Player", "components": [{"type": "FirstPersonController", "walkSpeed": 3, "gravity": 9.8,
          "lookSensitivity": 2, "minPitch": -60, "maxPitch": 45, "lookButton": 0, "camera": "/Cam",
          "eye": "/Player/Eye", "cameraDistance": 2.5}],
       "children": [{"name": "Eye", "position": [0, 1.5, 0]}]}
    ]})"),
                                   "scenes/Test.json", world.activeScene(), nullptr, true);
    ASSERT_TRUE(r.ok()) << r.errors.front();
    auto* w = world.Find("/Player")->GetComponent<FirstPersonController>();
    ASSERT_NE(w, nullptr);
    // The numbers in the scene differ from the class's defaults, 3 against 5 here, so a field the
    // loader passed over would show.
    EXPECT_EQ(w->walkSpeed, 3);
    EXPECT_FLOAT_EQ(w->gravity, 9.8f);
    EXPECT_EQ(w->lookSensitivity, 2);
    EXPECT_EQ(w->minPitch, -60);
    EXPECT_EQ(w->maxPitch, 45);
    // A plain number in the scene names a pointer button, not a key.
    EXPECT_EQ(w->lookButton.pointer, 0);
    EXPECT_EQ(w->camera.get(), &world.Find("/Cam")->transform());
    // Both references are written as scene paths and arrive as the Transform of the object named,
    // here a child of the player itself.
    EXPECT_EQ(w->eye.get(), &world.Find("/Player/Eye")->transform());
    EXPECT_EQ(w->cameraDistance, 2.5f);
}

}  // namespace
}  // namespace engine
