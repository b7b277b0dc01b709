// The general trigger zone against real trigger contacts: the tag filter, hiding what came
// in, switching off for a second, the contact phases and the fade timeline.
#include "game/mission/on_trigger_and_collision.h"

#include <optional>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/physics/box_collider.h"
#include "engine/scene/scene_manager.h"
#include "engine/tween/tween.h"
#include "game/mission/mission_test_fixture.h"

namespace game {
namespace {

using Case = OnTriggerAndCollision::CaseTrigger;

// Pushes a box collider into a trigger volume and counts how often the zone's actions run. The
// contact tests set any flags they need, step a frame with the mover outside, move it in and step
// on until physics has reported the contact. World, clock and black image come from
// MissionFixture. TagFilter repeats those steps over a table of flag combinations, and the last
// test builds its zones from JSON to check how the phase is read.
class TriggerZone : public testing::MissionFixture {
protected:
    OnTriggerAndCollision* zone = nullptr;
    engine::BoxCollider* zoneCollider = nullptr;
    engine::BoxCollider* mover = nullptr;
    int fired = 0;

    // A 2 x 2 x 2 trigger zone at the origin and a unit box well outside it.
    TriggerZone() {
        engine::SceneObject& z = world.CreateObject("Zone");
        // Kept inactive until size, trigger flag and listener are set, so the zone never wakes
        // half configured.
        z.SetActive(false);
        zoneCollider = z.AddComponent<engine::BoxCollider>();
        zoneCollider->size = glm::vec3(2);
        zoneCollider->isTrigger = true;
        zone = z.AddComponent<OnTriggerAndCollision>();
        zone->On_Trigger.AddListener([this] { ++fired; });
        z.SetActive(true);

        engine::SceneObject& m = world.CreateObject("Mover");
        m.SetActive(false);
        m.transform().setPosition({5, 0, 0});
        mover = m.AddComponent<engine::BoxCollider>();
        m.SetActive(true);
    }

    void tagMover(const std::string& tag) { mover->gameObject().setTag(tag); }
    // At x = 1 the unit box spans 0.5 to 1.5 and overlaps the zone's -1 to 1; at x = 5 it spans
    // 4.5 to 5.5 and is clear of it.
    void moveIn() { mover->transform().setPosition({1, 0, 0}); }
    void moveOut() { mover->transform().setPosition({5, 0, 0}); }
};

TEST_F(TriggerZone, DefaultZoneFiresOnceForAnyColliderAndStaysOn) {
    frames();
    moveIn();
    run(0.5);
    EXPECT_EQ(fired, 1);
    // disble_collider is true by default, but the switch-off is reached only with useTag on, so
    // this zone stays on.
    EXPECT_TRUE(zoneCollider->enabled());
    moveOut();
    run(0.2);
    moveIn();
    run(0.2);
    EXPECT_EQ(fired, 2) << "once per contact";
}

// One row holds the zone's two flags and the mover's tag, then the expected results.
// disble_collider keeps its default of true in each row, so zoneOn shows whether the switch-off
// was reached.
struct FilterCase {
    const char* name;
    bool useTag, hide;
    const char* moverTag;
    int fired;
    bool moverActive;
    bool zoneOn;   // the zone's collider right after the contact
};

// TriggerZone already derives from the gtest Test class, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class TagFilter : public TriggerZone, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(TagFilter, DecidesWhoFiresHowOftenAndWhatIsSwitchedOff) {
    const FilterCase c = GetParam();
    zone->useTag = c.useTag;
    zone->hide_otherobect = c.hide;
    tagMover(c.moverTag);
    frames();
    moveIn();
    // Three frames are 0.05 s: time for the contact to be reported, yet far short of the second
    // after which a switched-off zone would be on again.
    frames(3);
    EXPECT_EQ(fired, c.fired);
    EXPECT_EQ(mover->gameObject().activeSelf(), c.moverActive);
    EXPECT_EQ(zoneCollider->enabled(), c.zoneOn);
}

// The row names become part of the test names, so they must be unique and made of letters, digits
// or underscores. In the row that fires twice, the hide branch gives one run and the final useTag
// check the other.
INSTANTIATE_TEST_SUITE_P(
    OnTriggerAndCollision, TagFilter,
    ::testing::Values(FilterCase{"TaggedAnyCollider", false, false, "Player", 1, true, true},
                      FilterCase{"UntaggedWithTagFilter", true, false, "Untagged", 0, true, true},
                      FilterCase{"PlayerWithTagFilter", true, false, "Player", 1, true, false},
                      FilterCase{"HiddenTaggedWithoutFilterFiresTwice", false, true, "Player", 2, false, true},
                      FilterCase{"HideIgnoresUntagged", false, true, "Untagged", 1, true, true},
                      FilterCase{"HiddenTaggedWithFilterFiresOnce", true, true, "Player", 1, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TriggerZone, TagFilteredFiringSwitchesTheZoneOffForOneSecond) {
    zone->useTag = true;
    tagMover("Player");
    frames();
    moveIn();
    frames();
    ASSERT_EQ(fired, 1);
    ASSERT_FALSE(zoneCollider->enabled());
    run(0.9);
    EXPECT_FALSE(zoneCollider->enabled());
    // The mover leaves while the zone is still off; left inside, it would fire the zone again at
    // the switch-on and spoil the count below.
    moveOut();
    run(0.2);
    EXPECT_TRUE(zoneCollider->enabled());
    EXPECT_EQ(fired, 1);
    moveIn();
    frames(2);
    EXPECT_EQ(fired, 2);
}

TEST_F(TriggerZone, PlayerStillInsideWhenTheZoneComesBackOnFiresItAgain) {
    zone->useTag = true;
    tagMover("Player");
    frames();
    moveIn();
    run(0.5);
    EXPECT_EQ(fired, 1);
    // 1.1 s after moving in, the scheduled switch-on at about 1 s has happened and the overlap has
    // been reported anew.
    run(0.6);
    EXPECT_EQ(fired, 2) << "switching a collider on around an overlap is a new enter";
}

TEST_F(TriggerZone, FiringAgainAfterAnEarlyEnableStartsTheSecondAfresh) {
    zone->useTag = true;
    tagMover("Player");
    frames();
    moveIn();
    frames();
    run(0.5);
    zone->EnableCollider();   // bound elsewhere; the player is still inside, so it fires again
    frames(3);
    ASSERT_EQ(fired, 2);
    // About 1.2 s after the first firing and 0.6 s after the second: the first switch-on would
    // have come at 1 s, while the second is due only at about 1.5 s.
    run(0.6);
    EXPECT_FALSE(zoneCollider->enabled()) << "the first firing's pending switch-on was cancelled";
    // Moved out before the switch-on, since a player still inside would fire the zone and turn it
    // off again.
    moveOut();
    run(0.5);
    EXPECT_TRUE(zoneCollider->enabled());
}

TEST_F(TriggerZone, DisbleColliderOffKeepsTheZoneOnAfterATaggedFiring) {
    zone->useTag = true;
    zone->disble_collider = false;
    tagMover("Player");
    frames();
    moveIn();
    frames();
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(zoneCollider->enabled());
}

TEST_F(TriggerZone, StayPhaseWithTagFilterFiresAboutOncePerSecondWhileThePlayerStays) {
    zone->useTag = true;
    zone->onTrigger = Case::OnStay;
    tagMover("Player");
    frames();
    moveIn();
    run(0.5);
    EXPECT_EQ(fired, 1);
    // The first run comes on contact, then one follows each switch-on at about 1, 2 and 3 s, which
    // makes four by 3.5 s.
    run(3);
    EXPECT_EQ(fired, 4) << "each time the collider comes back on";
}

TEST_F(TriggerZone, StayPhaseWithoutTagFilterFiresEveryPhysicsStep) {
    zone->onTrigger = Case::OnStay;
    frames();
    moveIn();
    run(1);
    // A range, because the number of physics steps that fall into one second of 1/60 s frames is
    // not fixed exactly. With useTag off no switch-off interrupts the run.
    EXPECT_GE(fired, 45);
    EXPECT_LE(fired, 51);
}

TEST_F(TriggerZone, ExitPhaseFiresWhenTheColliderLeaves) {
    zone->onTrigger = Case::OnExit;
    frames();
    moveIn();
    run(0.5);
    // Entering and staying also reach the zone's callbacks, but neither matches OnExit, so nothing
    // has fired yet.
    EXPECT_EQ(fired, 0);
    moveOut();
    run(0.1);
    EXPECT_EQ(fired, 1);
}

TEST_F(TriggerZone, FadeBlacksOutForOneSecondRunsTheActionsThenClearsFromOneAndAQuarter) {
    zone->useTag = true;
    zone->usefade = true;
    tagMover("Player");
    // Besides spoiling the alpha values, a fade-in still running would end the wait for the
    // contact below at once, as that wait looks for any tween on the black image.
    run(1.2);   // the level's own fade-in from black is over
    ASSERT_FLOAT_EQ(black->color.w, 0);

    moveIn();
    while (!engine::tween::isTweening(*black) && world.time() < 5) frames();   // the contact's frame
    const double contact = world.time();
    // Steps to a time measured from the contact, so the calls must come in rising order. The small
    // tolerance keeps rounding in the summed frame times from costing an extra frame.
    auto at = [&](double t) {
        while (world.time() < contact + t - 1e-9) frames();
    };
    at(0.9);
    EXPECT_EQ(fired, 0);
    EXPECT_GT(black->color.w, 0.9f);
    EXPECT_LT(black->color.w, 1);
    at(1.05);
    EXPECT_EQ(fired, 1);
    EXPECT_FLOAT_EQ(black->color.w, 1);
    EXPECT_TRUE(zoneCollider->enabled()) << "the fade path leaves the collider on";
    at(1.2);
    EXPECT_FLOAT_EQ(black->color.w, 1) << "black holds a quarter second";
    // Halfway through the clearing, which runs from 1.25 s to 2.25 s.
    at(1.75);
    EXPECT_GT(black->color.w, 0);
    EXPECT_LT(black->color.w, 1);
    at(2.3);
    EXPECT_FLOAT_EQ(black->color.w, 0);
    EXPECT_EQ(fired, 1);
}

// A phase is a name or its number; anything else would be a zone that never fires, so the
// scene does not load and the error names the place.
TEST_F(TriggerZone, PhaseIsReadByNameOrByNumberAndAnythingElseIsALoadError) {
    // got is the tail of the expected error message and is used only when phase is empty.
    struct PhaseCase {
        nlohmann::json value;
        std::optional<Case> phase;   // none: refused
        const char* got = "";
    };
    const PhaseCase cases[] = {
        {"OnStay", Case::OnStay},
        {0, Case::OnEnter},
        {2, Case::OnExit},
        {"onstay", std::nullopt, "the string \"onstay\""},   // names are exact
        {3, std::nullopt, "3"},
        {-1, std::nullopt, "-1"},
        {1.5, std::nullopt, "1.5"},
    };
    for (const PhaseCase& c : cases) {
        SCOPED_TRACE(c.value.dump());
        engine::Scene scene("Zones", -1);
        const nlohmann::json doc = {
            {"objects", {{{"name", "Zone"}, {"components", {{{"type", "OnTriggerAndCollision"}, {"onTrigger", c.value}}}}}}}};
        engine::LoadResult r =
            world.service<engine::SceneManager>().loader().loadJson(doc, "scenes/Zones.json", scene, nullptr, false);
        if (c.phase) {
            // The streamed message is evaluated only on failure, so front() is not called on an
            // empty error list.
            ASSERT_TRUE(r.ok()) << r.errors.front();
            EXPECT_EQ(r.roots.front()->GetComponent<OnTriggerAndCollision>()->onTrigger, *c.phase);
            world.discardConstructed(r.roots);
        } else {
            // An ASSERT, because the next check indexes the first error.
            ASSERT_EQ(r.errors.size(), 1u);
            EXPECT_EQ(r.errors[0], std::string("scenes/Zones.json: /objects/0/components/0/onTrigger: expected one of \"OnEnter\" (0) "
                                   "\"OnStay\" (1) \"OnExit\" (2), by name or number, got ") + c.got);
            EXPECT_TRUE(r.roots.empty());
        }
    }
}

}  // namespace
}  // namespace game
