// Trigger contacts: enter, stay and exit against the overlap, who is told, and what
// switching colliders and objects off does to them.
#include <functional>
#include <stdexcept>

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics_fixture.h"
#include "engine/physics/sphere_collider.h"

namespace engine {
namespace {

using physics_testing::ContactRecorder;
using physics_testing::Journal;

// Moves, switches and destroys colliders between fixed steps and compares the journal that the
// recorders wrote with the exact lines expected. A line reads receiver, event, then the other
// side, and take() hands over the lines since the last call. TriggerContacts follows one pair
// through its life, including callbacks that switch off, destroy or throw while the contact is
// being told; ShapeOverlap asks of single poses whether they touch the zone at all. Expected
// orders rest on which collider joined first and, on one object, which component was added first.
class TriggerContacts : public physics_testing::PhysicsTest {
protected:
    // A 2 x 2 x 2 trigger zone at the origin and a unit box well outside it, both recording.
    BoxCollider* zone = nullptr;
    // Solid, so contact comes from the zone's trigger flag. With the zone's face at x = 1 and a
    // half width of 0.5, the two overlap while |x| is below 1.5.
    BoxCollider* mover = nullptr;

    // The zone is made first and therefore hears first in their shared contact; swapping these
    // lines would turn round the expected journals.
    void SetUp() override {
        zone = &box("zone", {0, 0, 0}, glm::vec3(2), true);
        mover = &box("mover", {5, 0, 0});
        record(zone->gameObject());
        record(mover->gameObject());
    }

    void moveTo(float x) { mover->transform().setPosition({x, 0, 0}); }

    // Puts the mover inside and runs the enter and one stay, so tests start from a contact.
    void overlapAndSettle() {
        moveTo(1);
        step(2);
        // Taking the journal here also empties it, so what a test reads next comes from its own
        // steps.
        ASSERT_EQ(take(),
                  (Journal{"zone.Enter(mover)", "mover.Enter(zone)", "zone.Stay(mover)", "mover.Stay(zone)"}));
    }
};

// The first step that finds the overlap sends enter without a stay, each later one sends a stay,
// and the first step apart sends exit. The final count shows that the ended pair is no longer
// tracked.
TEST_F(TriggerContacts, EnterStayExitFollowTheOverlap) {
    step();
    EXPECT_EQ(take(), Journal{});
    moveTo(1);
    step();
    EXPECT_EQ(take(), (Journal{"zone.Enter(mover)", "mover.Enter(zone)"}));
    step(2);
    EXPECT_EQ(take(), (Journal{"zone.Stay(mover)", "mover.Stay(zone)", "zone.Stay(mover)", "mover.Stay(zone)"}));
    moveTo(5);
    step();
    EXPECT_EQ(take(), (Journal{"zone.Exit(mover)", "mover.Exit(zone)"}));
    step();
    EXPECT_EQ(take(), Journal{});
    EXPECT_EQ(physics().contactCount(), 0u);
}

TEST_F(TriggerContacts, NoStepNoContactAtTimeScaleZero) {
    moveTo(1);
    world.setTimeScale(0);
    // At normal speed these ten frames, about 0.17 s, would hold several steps of 0.02 s. The
    // overlap is then found by the first step that does run.
    for (int i = 0; i < 10; ++i) world.frame(1.0 / 60);
    EXPECT_EQ(take(), Journal{});
    world.setTimeScale(1);
    step();
    EXPECT_EQ(take(), (Journal{"zone.Enter(mover)", "mover.Enter(zone)"}));
}

// Only the recorder is disabled, while its object and the zone's collider stay on. Contact
// callbacks depend on the object being active, not on the component's own switch.
TEST_F(TriggerContacts, DisabledComponentsOfActiveObjectsAreTold) {
    zone->gameObject().GetComponent<physics_testing::ContactRecorder>()->setEnabled(false);
    moveTo(1);
    step();
    EXPECT_EQ(take(), (Journal{"zone.Enter(mover)", "mover.Enter(zone)"}));
}

TEST_F(TriggerContacts, SwitchingColliderOffAndOnWhileOverlappingSendsNoExitThenANewEnter) {
    overlapAndSettle();
    zone->setEnabled(false);
    step(50);   // a second
    EXPECT_EQ(take(), Journal{});
    EXPECT_EQ(physics().Raycast({0, 5, 0}, {0, -1, 0}), std::nullopt) << "an off collider leaves the world";
    zone->setEnabled(true);
    step(2);
    EXPECT_EQ(take(), (Journal{"zone.Enter(mover)", "mover.Enter(zone)", "zone.Stay(mover)", "mover.Stay(zone)"}));
}

// The pair overlaps at both steps, so comparing overlaps by collider alone would give a stay.
// Leaving the world ends the old contact even if no step saw the gap.
TEST_F(TriggerContacts, SwitchingOffAndOnBetweenTwoStepsStillEntersAgain) {
    overlapAndSettle();
    mover->setEnabled(false);
    mover->setEnabled(true);
    step();
    EXPECT_EQ(take(), (Journal{"zone.Enter(mover)", "mover.Enter(zone)"}));
}

// The exit is neither sent when the collider goes nor made up for when it comes back outside the
// zone.
TEST_F(TriggerContacts, LeavingWhileSwitchedOffSendsNothingOnReturn) {
    overlapAndSettle();
    mover->setEnabled(false);
    moveTo(5);
    step();
    mover->setEnabled(true);
    step();
    EXPECT_EQ(take(), Journal{});
}

// Deactivating the object acts on the contact just as disabling the collider does: it is dropped
// in silence and starts afresh with an enter.
TEST_F(TriggerContacts, DeactivatingTheObjectWhileOverlappingSendsNoExit) {
    overlapAndSettle();
    mover->gameObject().SetActive(false);
    step(5);
    EXPECT_EQ(take(), Journal{});
    mover->gameObject().SetActive(true);
    step();
    EXPECT_EQ(take(), (Journal{"zone.Enter(mover)", "mover.Enter(zone)"}));
}

// Only the rig is switched off; the mover's own object is left as it was. The one collider still
// counted is the zone.
TEST_F(TriggerContacts, DeactivatingAParentTakesItsCollidersOut) {
    SceneObject& rig = world.CreateObject("rig");
    mover->transform().SetParent(&rig.transform());
    overlapAndSettle();
    rig.SetActive(false);
    step(3);
    EXPECT_EQ(take(), Journal{});
    EXPECT_EQ(physics().colliderCount(), 1u);
}

struct DestroyCase {
    const char* name;
    std::function<void(World&, SceneObject&)> destroy;
    Journal lastFrame;   // what the frame in which the object goes reports
};

// Inherits the zone and the mover and adds the way in which the mover goes.
class DestroyingWhileOverlapping : public TriggerContacts, public ::testing::WithParamInterface<DestroyCase> {};

TEST_P(DestroyingWhileOverlapping, SendsNoExit) {
    overlapAndSettle();
    GetParam().destroy(world, mover->gameObject());
    // By the end of this step the mover's collider is gone in each of the cases, so `mover` must
    // not be used below.
    step();
    EXPECT_EQ(take(), GetParam().lastFrame);
    step(3);
    EXPECT_EQ(take(), Journal{});
    EXPECT_EQ(physics().colliderCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, DestroyingWhileOverlapping,
    ::testing::Values(
        // Destroy takes effect at the end of the frame, after that frame's fixed steps.
        DestroyCase{"Destroy", [](World& w, SceneObject& o) { w.Destroy(o); },
                    Journal{"zone.Stay(mover)", "mover.Stay(zone)"}},
        DestroyCase{"DestroyImmediate", [](World& w, SceneObject& o) { w.DestroyImmediate(o); }, Journal{}},
        DestroyCase{"DestroyTheColliderOnly",
                    [](World& w, SceneObject& o) { w.DestroyImmediate(*o.GetComponent<BoxCollider>()); }, Journal{}}),
    [](const auto& info) { return std::string(info.param.name); });

// The zone pattern of the game: on enter, switch the own collider off for a while.
class SwitchOffOnEnter : public Component {
public:
    // Counts this component's own calls, apart from what the recorder writes.
    int enters = 0;

protected:
    void OnTriggerEnter(Collider&) override {
        ++enters;
        // Takes the collider out of the world while its own contact is still being told.
        gameObject().GetComponent<BoxCollider>()->setEnabled(false);
    }
};

TEST_F(TriggerContacts, ColliderSwitchedOffByItsOwnEnterCallbackSendsNoExitAndEntersAgainWhenBack) {
    auto* guard = zone->gameObject().AddComponent<SwitchOffOnEnter>();
    moveTo(1);
    step();
    // The mover's side of the same contact is still told.
    EXPECT_EQ(take(), (Journal{"zone.Enter(mover)", "mover.Enter(zone)"}));
    // The mover stays inside all this time, but the zone is out of the world, so there is neither
    // a stay nor an exit.
    step(50);
    EXPECT_EQ(take(), Journal{});
    zone->setEnabled(true);
    step();
    EXPECT_EQ(take(), (Journal{"zone.Enter(mover)", "mover.Enter(zone)"}));
    EXPECT_EQ(guard->enters, 2);
}

// Deactivates the other object on enter, like a zone that hides what came in.
class HideOther : public Component {
protected:
    // Runs between the two sides of one contact, since the zone hears before the mover.
    void OnTriggerEnter(Collider& other) override { other.gameObject().SetActive(false); }
};

// The mover's object is inactive when its turn comes, so its enter is dropped, and the next step
// brings no stay or exit for the zone either. Compare the case above, where only a collider was
// switched off and both sides were told.
TEST_F(TriggerContacts, ObjectDeactivatedByTheFirstSideIsNotTold) {
    zone->gameObject().AddComponent<HideOther>();
    moveTo(1);
    step();
    EXPECT_EQ(take(), (Journal{"zone.Enter(mover)"}));
    step();
    EXPECT_EQ(take(), Journal{});
}

// Runs `act` on enter: a listener that destroys something at once.
class ActOnEnter : public Component {
public:
    // Must be set before the first contact, as calling an empty std::function throws.
    std::function<void(Collider& other)> act;

protected:
    void OnTriggerEnter(Collider& other) override { act(other); }
};

// What the zone's first listener destroys, and the lines the recorders still get to write. `other`
// is the visitor's collider as the callback received it.
struct CallbackDestroyCase {
    const char* name;
    std::function<void(World&, SceneObject& zone, SceneObject& bystander, Collider& other)> destroy;
    Journal told;
};

// The zone's first listener destroys something; the listeners after it are told only while
// they and the visitor still live.
TEST_F(TriggerContacts, ListenersAfterOneThatDestroysAreToldWhileTheyAndTheOtherLive) {
    // The visitor's line is there in all three cases because its collider joined before the
    // zone's, so it was told before the destroying listener ran.
    const CallbackDestroyCase cases[] = {
        {"a bystander", [](World& w, SceneObject&, SceneObject& b, Collider&) { w.DestroyImmediate(b); },
         Journal{"visitor.Enter(zone3)", "zone3.Enter(visitor)"}},
        {"the next listener",
         [](World& w, SceneObject& zone, SceneObject&, Collider&) { w.DestroyImmediate(*zone.GetComponent<ContactRecorder>()); },
         Journal{"visitor.Enter(zone3)"}},
        {"the visitor", [](World& w, SceneObject&, SceneObject&, Collider& other) { w.DestroyImmediate(other.gameObject()); },
         Journal{"visitor.Enter(zone3)"}},
    };
    for (const CallbackDestroyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Well away from the zone and mover of SetUp, so that those two add no lines.
        const glm::vec3 at{0, 0, 10};
        SceneObject& bystander = world.CreateObject("bystander");
        SceneObject& visitor = box("visitor", at + glm::vec3(20, 0, 0)).gameObject();
        record(visitor);
        SceneObject& z = world.CreateObject("zone3");
        z.transform().setPosition(at);
        // Added before the recorder below, which makes it the first listener on the zone; in the
        // other order the recorder would have written its line before anything was destroyed.
        auto* first = z.AddComponent<ActOnEnter>();
        // Captures references to things that last for one pass of the loop; the cleanup at the end
        // of the pass destroys the zone, and this listener with it.
        first->act = [&](Collider& other) { c.destroy(world, z, bystander, other); };
        auto* trigger = z.AddComponent<BoxCollider>();
        trigger->size = glm::vec3(2);
        trigger->isTrigger = true;
        record(z);
        // Handles instead of pointers, because the callback may already have destroyed one of
        // these objects. Such a handle resolves to null and the cleanup skips it.
        const Handle made[] = {visitor.handle(), bystander.handle(), z.handle()};
        step();
        visitor.transform().setPosition(at);
        step();
        EXPECT_EQ(take(), c.told);
        for (Handle h : made)
            if (auto* o = static_cast<SceneObject*>(Object::resolve(h))) world.DestroyImmediate(*o);
    }
}

class Thrower : public Component {
protected:
    void OnTriggerEnter(Collider&) override { throw std::runtime_error("zone broke"); }
};

// The exception ends only the listener that threw it, and the log line names the object's path,
// the callback and the message. The mover hears first because SetUp made it before zone2.
TEST_F(TriggerContacts, ExceptionInACallbackIsOneLogLineAndTheRestAreStillTold) {
    // The thrower comes before the recorder on the zone.
    SceneObject& o = world.CreateObject("zone2");
    o.AddComponent<Thrower>();
    record(o);
    auto* z = o.AddComponent<BoxCollider>();
    z->isTrigger = true;
    o.transform().setPosition({0, 0, 4});
    LogCapture log;
    mover->transform().setPosition({0, 0, 4});
    step();
    EXPECT_EQ(take(), (Journal{"mover.Enter(zone2)", "zone2.Enter(mover)"}));
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find("on /zone2: OnTriggerEnter: zone broke"), std::string::npos) << log.errors()[0];
}

// The zone spans x = -1 to 1, east 1.2 to 3.2 and west -3.2 to -1.2; the gaps of 0.2 keep the
// three triggers from making contact with each other. At 1.4 the mover covers 0.9 to 1.9, so it is
// in the zone by 0.1 and in east by 0.7. At -1.4 the same holds for the zone and west.
TEST_F(TriggerContacts, EventsComeEntersFirstThenStaysThenExitsInCreationOrder) {
    BoxCollider& east = box("east", {2.2f, 0, 0}, glm::vec3(2), true);
    BoxCollider& west = box("west", {-2.2f, 0, 0}, glm::vec3(2), true);
    record(east.gameObject());
    record(west.gameObject());
    moveTo(1.4f);   // in zone and east
    step();
    EXPECT_EQ(take(), (Journal{"zone.Enter(mover)", "mover.Enter(zone)", "mover.Enter(east)", "east.Enter(mover)"}));
    moveTo(-1.4f);   // leaves east, stays in zone, enters west
    step();
    // Within a pair the collider that joined first hears first.
    EXPECT_EQ(take(), (Journal{"mover.Enter(west)", "west.Enter(mover)", "zone.Stay(mover)", "mover.Stay(zone)",
                               "mover.Exit(east)", "east.Exit(mover)"}));
}

// With both sides being triggers there is still one contact, and each side is told once.
TEST_F(TriggerContacts, TwoTriggersMakeContact) {
    mover->isTrigger = true;
    moveTo(1);
    step();
    EXPECT_EQ(take(), (Journal{"zone.Enter(mover)", "mover.Enter(zone)"}));
}

// The boxes overlap by half a metre, so it is the missing trigger flag that keeps them silent.
TEST_F(TriggerContacts, SolidsNeverMakeContact) {
    zone->isTrigger = false;
    moveTo(1);
    step(2);
    EXPECT_EQ(take(), Journal{});
}

// Both colliders stay in the world, so this counts as a contact that ended and sends an exit,
// unlike switching the collider off.
TEST_F(TriggerContacts, TurningTheTriggerFlagOffEndsTheContact) {
    overlapAndSettle();
    zone->isTrigger = false;
    step();
    EXPECT_EQ(take(), (Journal{"zone.Exit(mover)", "mover.Exit(zone)"}));
}

// The small sphere lies wholly inside the trigger box and would make contact if it sat on another
// object.
TEST_F(TriggerContacts, CollidersOfOneObjectIgnoreEachOther) {
    auto* inner = zone->gameObject().AddComponent<SphereCollider>();
    inner->radius = 0.3f;
    step(2);
    EXPECT_EQ(take(), Journal{});
}

// A sphere beside a zone turned 45 degrees about Y, whose vertical edge reaches x = 1.41.
TEST_F(TriggerContacts, SphereMeetsATurnedZoneByItsEdge) {
    // The ball's radius is 0.5, so at 1.6 it reaches in to 1.1, past the edge at 1.41 but short of
    // the face at 1 that an unturned zone would have. At 2.0 it reaches 1.5 and stays clear.
    const struct {
        float x;
        bool contact;
    } cases[] = {{1.6f, true}, {2.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        BoxCollider& turned = box("turned", {0, 0, 20}, glm::vec3(2), true);
        turned.transform().setEulerAngles({0, 45, 0});
        record(turned.gameObject());
        // The ball gets no recorder, so a contact shows as the zone's line alone.
        auto& ball = make<SphereCollider>("ball", {c.x, 0, 20}, [](SphereCollider& s) { s.radius = 0.5f; });
        step();
        EXPECT_EQ(take(), c.contact ? (Journal{"turned.Enter(ball)"}) : Journal{});
        // Both go before the next pass, which builds its own pair in the same place; destroying
        // them adds no exit to the journal.
        world.DestroyImmediate(ball.gameObject());
        world.DestroyImmediate(turned.gameObject());
    }
}

// One shape against the 2 x 2 x 2 zone at the origin.
struct OverlapCase {
    const char* name;
    std::function<void(SceneObject&)> build;
    bool contact;
};

class ShapeOverlap : public physics_testing::PhysicsTest, public ::testing::WithParamInterface<OverlapCase> {};

// Only the zone records, so a contact is exactly one line. The other object is built while
// inactive and joins with its final pose and shape.
TEST_P(ShapeOverlap, ContactOnlyWhenVolumesOverlap) {
    record(box("zone", {0, 0, 0}, glm::vec3(2), true).gameObject());
    SceneObject& o = world.CreateObject("other");
    o.SetActive(false);
    GetParam().build(o);
    o.SetActive(true);
    step();
    EXPECT_EQ(take(), GetParam().contact ? Journal{"zone.Enter(other)"} : Journal{});
}

// Makes a builder that places and turns the object, then adds a C and lets `setup` adjust it.
// Callers name C themselves, as it cannot be deduced from a lambda.
template <class C>
std::function<void(SceneObject&)> shapeAt(glm::vec3 position, std::function<void(C&)> setup, glm::vec3 euler = {}) {
    // Copies its captures, because the builder runs long after shapeAt has returned.
    return [=](SceneObject& o) {
        o.transform().setPosition(position);
        o.transform().setEulerAngles(euler);
        setup(*o.AddComponent<C>());
    };
}

// Height 4 counts the caps, so the capsule reaches 2 from its centre along the chosen axis (0 is
// x, 1 is y, 2 is z) and 0.5 across it.
auto capsule(int direction) {
    return [direction](CapsuleCollider& c) {
        c.radius = 0.5f;
        c.height = 4;
        c.direction = direction;
    };
}

auto unitBox = [](BoxCollider&) {};
auto halfSphere = [](SphereCollider& s) { s.radius = 0.5f; };

INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeOverlap,
    ::testing::Values(
        OverlapCase{"BoxJustIn", shapeAt<BoxCollider>({1.49f, 0, 0}, unitBox), true},
        OverlapCase{"BoxJustOut", shapeAt<BoxCollider>({1.51f, 0, 0}, unitBox), false},
        OverlapCase{"BoxFaceToFace", shapeAt<BoxCollider>({1.5f, 0, 0}, unitBox), false},
        OverlapCase{"BoxFaceToFaceWithRounding", shapeAt<BoxCollider>({1.49995f, 0, 0}, unitBox), false},
        OverlapCase{"BoxTurnedCornerIn", shapeAt<BoxCollider>({1.6f, 0, 0}, unitBox, {0, 45, 0}), true},
        OverlapCase{"BoxOffCenterIn",
                    shapeAt<BoxCollider>({2.2f, 0, 0}, [](BoxCollider& b) { b.center = {-1, 0, 0}; }), true},
        OverlapCase{"SphereJustIn", shapeAt<SphereCollider>({1.45f, 0, 0}, halfSphere), true},
        OverlapCase{"SphereJustOut", shapeAt<SphereCollider>({1.55f, 0, 0}, halfSphere), false},
        OverlapCase{"SphereOffTheCornerOut", shapeAt<SphereCollider>({1.4f, 1.4f, 0}, halfSphere), false},
        OverlapCase{"SphereOffTheCornerIn", shapeAt<SphereCollider>({1.3f, 1.3f, 0}, halfSphere), true},
        OverlapCase{"SphereFaceToFace", shapeAt<SphereCollider>({1.5f, 0, 0}, halfSphere), false},
        OverlapCase{"SphereCentreInside", shapeAt<SphereCollider>({0.2f, -0.7f, 0.1f}, halfSphere), true},
        OverlapCase{"SphereAroundTheZone", shapeAt<SphereCollider>({0, 0, 0}, [](SphereCollider& s) { s.radius = 3; }), true},
        OverlapCase{"CapsuleAlongXReachesIn", shapeAt<CapsuleCollider>({2.9f, 0, 0}, capsule(0)), true},
        OverlapCase{"CapsuleAlongYStaysOut", shapeAt<CapsuleCollider>({2.9f, 0, 0}, capsule(1)), false},
        OverlapCase{"CapsuleAlongZStaysOut", shapeAt<CapsuleCollider>({2.9f, 0, 0}, capsule(2)), false},
        OverlapCase{"CapsuleAlongYReachesDown", shapeAt<CapsuleCollider>({0, 2.9f, 0}, capsule(1)), true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine
