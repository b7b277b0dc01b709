// The weapon: a shot is a ray that hurts the first Health it meets; the shot hook comes
// before the ray; canFire, the fire button, the rate of fire and the zoom levels.
#include <functional>

#include <gtest/gtest.h>

#include "engine/core/mesh_filter.h"
#include "engine/packages/health.h"
#include "engine/packages/packages_fixture.h"
#include "engine/packages/weapon.h"

namespace engine {
namespace {

using packages_testing::PackagesTest;

// Fires a weapon at boxes that carry Health and checks damage, shot counts, hooks and the camera's
// field of view. SetUp hangs the gun under an eye camera, sets the fire interval to 0 so shots can
// follow at once, and runs one frame so the weapon's Start is done before a test acts. Shots come
// from a direct Fire() or from input fed before a frame, which the weapon polls in Update. Hooks
// set on the class-wide onShot capture test locals by reference; the base fixture clears them when
// the test ends.
class Shooting : public PackagesTest {
protected:
    Camera* cam = nullptr;
    Weapon* gun = nullptr;

    // The player's eye at (0, 1.6, 0) looking along +z, with the weapon under it.
    void SetUp() override {
        SceneObject& eye = object("FPS_Camera", {0, 1.6f, 0});
        cam = eye.AddComponent<Camera>();
        activate(eye);
        // The gun is off the eye's axis, to the side, below and in front, so aiming from the
        // camera and aiming from the gun are different rays.
        SceneObject& w = object("Gun", {0.3f, 1.4f, 0.5f}, &eye.transform());
        gun = w.AddComponent<Weapon>();
        gun->camera = cam;
        gun->damage = 25;
        gun->fireInterval = 0;
        activate(w);
        frames(1);
    }

    // A 1 m box with a Health, its centre at eye height.
    Health& target(const std::string& name, glm::vec3 position, float health = 100) {
        SceneObject& o = object(name, position);
        o.AddComponent<BoxCollider>();
        auto* h = o.AddComponent<Health>();
        // Set while the object is still inactive, so the component wakes with its maximum in
        // place.
        h->maxHealth = health;
        activate(o);
        return *h;
    }
};

TEST_F(Shooting, AShotHurtsTheNearestHealthOnTheRay) {
    Health& near = target("Near", {0, 1.6f, 10});
    Health& far = target("Far", {0, 1.6f, 20});
    gun->Fire();
    EXPECT_EQ(near.health, 75);
    // Both boxes lie on the same line; the ray ends at the first collider and does not pass
    // through to the second.
    EXPECT_EQ(far.health, 100);
    EXPECT_EQ(gun->lastHit(), &near.gameObject());
    EXPECT_EQ(gun->shots(), 1);
}

// One obstacle to a hit per row: something in the way, too short a range, or a turned aim.
struct MissCase {
    const char* name;
    float wallZ;        // a wall across the aim at this distance; 0: none
    float range;
    float aimYaw;       // degrees the camera is turned away
    const char* hit;    // the object hit, or nullptr
};

class ShotMiss : public Shooting, public ::testing::WithParamInterface<MissCase> {};

TEST_P(ShotMiss, WhatTheRayDoesNotReachIsUnhurt) {
    const MissCase& c = GetParam();
    Health& lion = target("Lion", {0, 1.6f, 10});
    if (c.wallZ > 0) box("Wall", {0, 1.6f, c.wallZ}, {4, 4, 0.2f});
    gun->range = c.range;
    cam->transform().setEulerAngles({0, c.aimYaw, 0});
    gun->Fire();
    EXPECT_EQ(lion.health, 100);
    if (c.hit) {
        ASSERT_NE(gun->lastHit(), nullptr);
        EXPECT_EQ(gun->lastHit()->name(), c.hit);
    } else {
        EXPECT_EQ(gun->lastHit(), nullptr);
    }
    // A shot is counted when it is fired, whatever the ray then meets.
    EXPECT_EQ(gun->shots(), 1);
}

// The lion's near face is at 9.5, so a range of 9 stops half a unit short. Turned by 30 degrees,
// the ray is 10·tan 30 = 5.8 units to the side at the lion's depth, well past its half-width of
// 0.5.
INSTANTIATE_TEST_SUITE_P(Misses, ShotMiss,
                         ::testing::Values(MissCase{"BehindAWall", 5, 100, 0, "Wall"},
                                           MissCase{"OutOfRange", 0, 9, 0, nullptr},
                                           MissCase{"AsideOfTheAim", 0, 100, 30, nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Shooting, AHitOnABodyPartHurtsTheWholeCreature) {
    // The lion itself has Health but no collider, so damage can reach it only by walking up from
    // the head that was hit.
    SceneObject& lion = object("Lion", {0, 0, 10});
    auto* health = lion.AddComponent<Health>();
    activate(lion);
    SceneObject& head = object("Head", {0, 1.6f, 9.5f}, &lion.transform());
    head.AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
    activate(head);
    gun->Fire();
    EXPECT_EQ(health->health, 75);
}

TEST_F(Shooting, TheShotHookComesBeforeTheRay) {
    Health& lion = target("Lion", {0, 1.6f, 10});
    std::vector<float> healthSeenByHook;
    // Recording the health inside the hook shows the order: the second call sees the 75 left by
    // the first shot, not yet the damage of its own.
    Weapon::onShot = [&](Weapon& w) {
        EXPECT_EQ(&w, gun);
        healthSeenByHook.push_back(lion.health);
    };
    int reports = 0;   // the scene's list for each shot: its sound
    gun->onFire.AddListener([&] { ++reports; });
    gun->Fire();
    gun->Fire();
    EXPECT_EQ(healthSeenByHook, (std::vector<float>{100, 75}));
    EXPECT_EQ(lion.health, 50);
    // The aim now points along +x, away from the lion, so the third shot hits nothing.
    cam->transform().setEulerAngles({0, 90, 0});
    gun->Fire();
    EXPECT_EQ(healthSeenByHook.size(), 3u) << "a miss is a shot too";
    EXPECT_EQ(reports, 3);
}

TEST_F(Shooting, WithCanFireOffNothingHappens) {
    Health& lion = target("Lion", {0, 1.6f, 10});
    int hooked = 0, reports = 0;
    Weapon::onShot = [&](Weapon&) { ++hooked; };
    gun->onFire.AddListener([&] { ++reports; });
    gun->canFire = false;
    gun->Fire();
    // The second way to fire: pointer button 0 is the weapon's default, so this press would shoot
    // if canFire were not checked.
    input.pointerPress(0);
    frames(2);
    EXPECT_EQ(hooked, 0);
    EXPECT_EQ(reports, 0);
    EXPECT_EQ(gun->shots(), 0);
    EXPECT_EQ(lion.health, 100);
}

TEST_F(Shooting, TheShotThatUsesTheLastBulletStillFlies) {
    Health& lion = target("Lion", {0, 1.6f, 10});
    int bullets = 1;
    Weapon::onShot = [&](Weapon& w) {
        // Fire() tests canFire before it calls the hook, so clearing it here does not stop the
        // shot under way. The next Fire() returns at that test, which keeps the count at 1.
        if (--bullets == 0) w.canFire = false;
    };
    gun->Fire();
    gun->Fire();
    EXPECT_EQ(lion.health, 75);
    EXPECT_EQ(gun->shots(), 1);
}

TEST_F(Shooting, APutAwayWeaponDoesNotFire) {
    Health& lion = target("Lion", {0, 1.6f, 10});
    gun->gameObject().SetActive(false);
    gun->Fire();
    // Active again, so that the second attempt is blocked by the disabled component alone.
    gun->gameObject().SetActive(true);
    gun->setEnabled(false);
    gun->Fire();
    EXPECT_EQ(lion.health, 100);
}

TEST_F(Shooting, APausedGameFiresNothing) {
    Health& lion = target("Lion", {0, 1.6f, 10});
    int hooked = 0;
    Weapon::onShot = [&](Weapon&) { ++hooked; };
    gun->fireButton = InputButton::Key("F");
    world.setTimeScale(0);
    input.keyPress("F");
    frames(3);
    // The direct call is refused by Fire()'s own time-scale check, whatever happens to the polled
    // press.
    gun->Fire();
    EXPECT_EQ(gun->shots(), 0);
    EXPECT_EQ(hooked, 0) << "no bullet is counted for a shot that did not fly";
    world.setTimeScale(1);
    frames(3);
    EXPECT_EQ(gun->shots(), 0) << "a press made while paused does not fire on resume";
    // A new press after the resume shows that the weapon still works and that the earlier silence
    // came from the pause.
    input.keyPress("F");
    frames(3);
    EXPECT_EQ(gun->shots(), 1);
    EXPECT_EQ(lion.health, 75);
}

TEST_F(Shooting, WithoutACameraItShootsAlongItsOwnForward) {
    gun->camera = nullptr;
    gun->transform().setEulerAngles({0, 90, 0});   // along +x from (0.3, 1.4, 0.5)
    // Level with the gun and at its depth, so it lies on the turned ray. The other target is
    // straight along +z from the gun and would be hit if the turn were ignored.
    Health& side = target("Side", {10, 1.4f, 0.5f});
    Health& ahead = target("Ahead", {0.3f, 1.4f, 10});
    gun->Fire();
    EXPECT_EQ(side.health, 75);
    EXPECT_EQ(ahead.health, 100);
}

TEST_F(Shooting, ShotsComeNoFasterThanTheFireInterval) {
    target("Lion", {0, 1.6f, 10}, 1000);
    gun->fireInterval = 0.41f;   // 24.6 frames
    // Fire() is tried on every frame. The first try succeeds because the last shot time starts at
    // minus infinity; the next ones that do come 25 frames apart, at i = 25 and i = 50, and the
    // one after would be at 75, past the loop.
    for (int i = 0; i < 60; ++i) {
        world.frame(packages_testing::kFrame);
        gun->Fire();
    }
    EXPECT_EQ(gun->shots(), 3);
}

// press feeds the fixture's Input before any frame runs, and shots is the total expected after
// several frames.
struct ButtonCase {
    const char* name;
    InputButton button;
    std::function<void(Input&)> press;
    int shots;
};

class FireButton : public Shooting, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(FireButton, FiresOnceWhenTheButtonGoesDown) {
    const ButtonCase& c = GetParam();
    Health& lion = target("Lion", {0, 1.6f, 10});
    gun->fireButton = c.button;
    c.press(input);
    // Five frames with no fire interval: a weapon that polled the held state would shoot on each
    // of them while the button stays down.
    frames(5);
    EXPECT_EQ(gun->shots(), c.shots);
    EXPECT_EQ(lion.health, 100 - 25 * c.shots);
}

// pointerDown leaves the button held, unlike pointerPress. The last row has neither pointer nor
// key, so no input can set it off.
INSTANTIATE_TEST_SUITE_P(
    Buttons, FireButton,
    ::testing::Values(
        ButtonCase{"PrimaryPointer", InputButton::Pointer(0), [](Input& i) { i.pointerPress(0); }, 1},
        ButtonCase{"HeldPointerFiresOnce", InputButton::Pointer(0), [](Input& i) { i.pointerDown(0); }, 1},
        ButtonCase{"Key", InputButton::Key("Space"), [](Input& i) { i.keyPress("Space"); }, 1},
        ButtonCase{"OtherPointer", InputButton::Pointer(0), [](Input& i) { i.pointerPress(1); }, 0},
        ButtonCase{"OtherKey", InputButton::Key("Space"), [](Input& i) { i.keyPress("Return"); }, 0},
        ButtonCase{"None", InputButton{}, [](Input& i) { i.pointerPress(0); }, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct ZoomCase {
    int asked, level;
    float fieldOfView;
};

TEST_F(Shooting, ZoomLevelIsKeptWithinTheListAndSetsTheCamera) {
    gun->zoomFieldsOfView = {60, 40, 20};
    // With three entries the valid levels are 0 to 2: -1 is raised to 0, while 3 and 99 are
    // lowered to 2. The camera takes the entry of the clamped level.
    for (const ZoomCase& c : {ZoomCase{1, 1, 40}, ZoomCase{-1, 0, 60}, ZoomCase{2, 2, 20}, ZoomCase{3, 2, 20},
                              ZoomCase{99, 2, 20}}) {
        gun->SetZoomLevel(c.asked);
        EXPECT_EQ(gun->zoomLevel, c.level) << c.asked;
        EXPECT_EQ(cam->fieldOfView, c.fieldOfView) << c.asked;
    }
    gun->ZoomOut();
    EXPECT_EQ(cam->fieldOfView, 40);
    gun->ZoomIn();
    // This step asks for level 3 and is clamped, so stepping past the end neither wraps round nor
    // fails.
    gun->ZoomIn();
    EXPECT_EQ(gun->zoomLevel, 2);
}

TEST_F(Shooting, WithoutZoomLevelsTheCameraIsLeftAlone) {
    cam->fieldOfView = 55;
    // An empty list is handled apart from the clamp, whose upper bound would be -1. The level
    // becomes 0 and the camera keeps its 55.
    gun->SetZoomLevel(2);
    EXPECT_EQ(gun->zoomLevel, 0);
    EXPECT_EQ(cam->fieldOfView, 55);
}

TEST_F(Shooting, AZoomLevelSetByCodeOrSceneIsAppliedOnTheNextFrame) {
    gun->zoomFieldsOfView = {60, 40, 20, 10};
    // Writing the field bypasses SetZoomLevel. Update notices that it differs from the level last
    // applied and applies it then.
    gun->zoomLevel = 3;   // as a dial writes the index
    frames(1);
    EXPECT_EQ(cam->fieldOfView, 10);
    // The same path also corrects the field itself: 7 is past the last of four entries and comes
    // back as 3.
    gun->zoomLevel = 7;
    frames(1);
    EXPECT_EQ(gun->zoomLevel, 3);

    SceneObject& o = object("Rifle");
    auto* rifle = o.AddComponent<Weapon>();
    rifle->camera = cam;
    rifle->zoomFieldsOfView = {50, 25};
    rifle->zoomLevel = 1;
    activate(o);
    // Both weapons share the camera. The gun's level has not changed since it was applied, so its
    // Update leaves the camera alone and the rifle's 25 stands.
    frames(1);
    EXPECT_EQ(cam->fieldOfView, 25) << "the scene's level is applied at the start";
}

TEST_F(Shooting, ZoomIsBindable) {
    gun->zoomFieldsOfView = {60, 40};
    // Found by name and argument kind, and applied at once: no frame runs before the check.
    typeOf<Weapon>().op("SetZoomLevel", ArgKind::Int)->call(gun, Arg::of(1));
    EXPECT_EQ(cam->fieldOfView, 40);
}

}  // namespace
}  // namespace engine
