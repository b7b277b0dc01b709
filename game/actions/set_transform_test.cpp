// SetTransform: each operation, called as a scene binds it (with the marker object as the
// argument), copies one world or local value at once; ignore_y keeps the own y of the
// position operations only.
#include "game/actions/set_transform.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/reflect/action_list.h"
#include "game/actions/actions_test_fixture.h"

namespace game {
namespace {

using testing::Near;
using testing::SameRotation;

// Names the value that one operation must have copied. A case pairs an operation and an ignore_y
// setting with one of these, and the test makes the call through an action list, then compares box
// with peg. The fixture's parents give each object world values that differ from its local ones,
// so an operation working in the wrong space fails.
enum class Expect { WorldPosition, WorldPositionOwnY, LocalPosition, LocalPositionOwnY, WorldRotation, LocalRotation };

// `name` only labels the case, while `op` is the string bound in the action list.
struct SnapCase {
    const char* name;
    const char* op;
    bool ignore_y;
    Expect expect;
};

void PrintTo(const SnapCase& c, std::ostream* os) { *os << c.name; }

class SetTransformTest : public testing::ActionsFixture {
protected:
    // Both under turned, offset parents, so world and local values differ.
    engine::SceneObject& rack = object("Rack", nullptr, {0, 2, 0});
    engine::SceneObject& box = object("Box", &rack.transform(), {1, 1, 1});
    engine::SceneObject& wall = object("Wall", nullptr, {5, 1, -3});
    engine::SceneObject& peg = object("Peg", &wall.transform(), {1, 4, 2});
    SetTransform* snap = nullptr;

    // The peg gets three different local angles, so an operation that dropped or swapped one would
    // show. The box has a turn of its own that position operations must leave alone.
    SetTransformTest() {
        rack.transform().setEulerAngles({0, 30, 0});
        wall.transform().setEulerAngles({0, 70, 0});
        peg.transform().setLocalEulerAngles({10, 20, 30});
        box.transform().setLocalEulerAngles({0, 5, 0});
        snap = box.AddComponent<SetTransform>();
    }

    // The operation bound in an action list with `marker` as its argument, as a scene writes it.
    void call(const std::string& op, engine::Handle marker) {
        // Component and operation are found by name, so the tests also cover the names registered
        // in SetTransform::reflect().
        engine::ActionList list;
        engine::PersistentCall c;
        c.target = &box;
        c.component = "SetTransform";
        c.op = op;
        // The argument is a handle, not a pointer, which lets a test pass an object that has been
        // destroyed.
        c.arg = engine::Arg::ofObject(marker);
        list.persistent.push_back(c);
        list.Invoke();
    }
};

class Snap : public SetTransformTest, public ::testing::WithParamInterface<SnapCase> {};

TEST_P(Snap, CopiesOneValueOfTheMarkerAtOnce) {
    const SnapCase& c = GetParam();
    snap->ignore_y = c.ignore_y;
    engine::Transform& t = box.transform();
    const engine::Transform& m = peg.transform();
    // The box is recorded before the call. The peg can be read afterwards, as nothing moves it.
    const glm::vec3 pos = t.position(), local = t.localPosition();
    const glm::quat rot = t.rotation();

    call(c.op, peg.handle());

    // Checked first, so a refused call shows its message instead of a puzzling mismatch of
    // positions.
    ASSERT_TRUE(log.errors().empty()) << ::testing::PrintToString(log.errors());
    switch (c.expect) {
        case Expect::WorldPosition: EXPECT_TRUE(Near(t.position(), m.position())); break;
        case Expect::WorldPositionOwnY:
            // The box stands at height 2 + 1 = 3 and the peg at 1 + 4 = 5; the result must keep 3.
            EXPECT_TRUE(Near(t.position(), {m.position().x, pos.y, m.position().z}));
            break;
        case Expect::LocalPosition: EXPECT_TRUE(Near(t.localPosition(), m.localPosition())); break;
        case Expect::LocalPositionOwnY:
            // In local terms the box keeps its y of 1 instead of taking the peg's 4.
            EXPECT_TRUE(Near(t.localPosition(), {m.localPosition().x, local.y, m.localPosition().z}));
            break;
        case Expect::WorldRotation: EXPECT_TRUE(SameRotation(t.rotation(), m.rotation())); break;
        case Expect::LocalRotation: EXPECT_TRUE(SameRotation(t.localRotation(), m.localRotation())); break;
    }
    // Whatever the operation did not name must be as before the call, which catches one that
    // copies the whole transform.
    const bool turns = c.expect == Expect::WorldRotation || c.expect == Expect::LocalRotation;
    if (turns) {
        EXPECT_TRUE(Near(t.position(), pos)) << "a rotation operation leaves the position";
    } else {
        EXPECT_TRUE(SameRotation(t.rotation(), rot)) << "a position operation leaves the rotation";
    }
}

// Each operation runs with ignore_y off and on. The rotation pairs expect the same result both
// times.
INSTANTIATE_TEST_SUITE_P(SetTransform, Snap,
    ::testing::Values(
        SnapCase{"SetPos", "SetPos", false, Expect::WorldPosition},
        SnapCase{"SetPosIgnoringY", "SetPos", true, Expect::WorldPositionOwnY},
        SnapCase{"SetLocalPos", "SetLocalPos", false, Expect::LocalPosition},
        SnapCase{"SetLocalPosIgnoringY", "SetLocalPos", true, Expect::LocalPositionOwnY},
        SnapCase{"SetRot", "SetRot", false, Expect::WorldRotation},
        SnapCase{"SetRotIgnoresIgnoreY", "SetRot", true, Expect::WorldRotation},
        SnapCase{"SetLocalRot", "SetLocalRot", false, Expect::LocalRotation},
        SnapCase{"SetLocalRotIgnoresIgnoreY", "SetLocalRot", true, Expect::LocalRotation}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SetTransformTest, MarkerThatIsGoneIsReportedAndNothingMoves) {
    const glm::vec3 pos = box.transform().position();
    engine::SceneObject& gone = object("Gone");
    // Taken while the object is alive; after DestroyImmediate it refers to nothing, and the
    // operation receives no marker.
    const engine::Handle goneHandle = gone.handle();
    world.DestroyImmediate(gone);
    call("SetPos", goneHandle);
    // Exactly one line: the call is reported once and stops there.
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_EQ(log.errors()[0], "SetTransform on /Rack/Box: SetPos needs a marker object as its argument; nothing moved");
    EXPECT_TRUE(Near(box.transform().position(), pos));
}

}  // namespace
}  // namespace game
