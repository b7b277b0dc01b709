// The child-object arranger: renaming, the x step, both arranging passes and running out
// of children, lifting wrappers at the same world place, deleting mesh-less children with
// all under them, the scale and reset operations, the empty parent, and how its fields
// live in a scene file. Every case builds a fresh world.
#include "tools/arranging_child_objects.h"

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/mesh_filter.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_writer.h"
#include "tools/register_types.h"

namespace tools {
namespace {

using ::testing::ElementsAre;
using V = glm::vec3;

// A parent carrying the arranger, with direct children at the given local positions.
struct Row {
    // Declared before the world, so it captures from before the world is built until after it is
    // gone.
    engine::LogCapture log;
    engine::World world;
    // These references rely on the declaration order: the world must exist before the parent, and
    // the parent before the component added to it.
    engine::SceneObject& parent = world.CreateObject("Row");
    ArrangingChildObjects& arranger = *parent.AddComponent<ArrangingChildObjects>();

    // The children are called c0, c1 and so on in list order, and the tests use those names in
    // paths such as /Row/c0.
    explicit Row(const std::vector<V>& positions = {}) {
        for (std::size_t i = 0; i < positions.size(); ++i) add("c" + std::to_string(i), positions[i]);
    }
    // A null under means directly below the parent. The position is local to whichever object the
    // new one hangs from, and mesh adds the one component DeleteEmptyObjects looks for.
    engine::SceneObject& add(const std::string& name, V position = V(0), engine::SceneObject* under = nullptr,
                             bool mesh = false) {
        engine::SceneObject& o = world.CreateObject(name, &(under ? *under : parent).transform());
        o.transform().setLocalPosition(position);
        if (mesh) o.AddComponent<engine::MeshFilter>();
        return o;
    }
    // Reads the direct children from the transform and not from the arranger's list, so it shows
    // the real hierarchy even when that list is out of date.
    std::vector<V> positions() const {
        std::vector<V> out;
        for (auto* t : parent.transform().children()) out.push_back(t->localPosition());
        return out;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (auto* t : parent.transform().children()) out.push_back(t->gameObject().name());
        return out;
    }
};

// For values that have passed through a rotation or a world pose. Tests that only add small whole
// numbers compare exactly, since floats hold those without rounding.
void expectNear(V actual, V expected, const std::string& what) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-4f) << what << " axis " << i;
}

TEST(ArrangingChildObjects, RenamesChildrenWithTheBaseNameAndARunningNumber) {
    struct Case {
        const char* base;
        std::vector<std::string> names;
    };
    for (const Case& c : {Case{"Pillar_", {"Pillar_0", "Pillar_1", "Pillar_2"}},
                          Case{"default", {"default0", "default1", "default2"}}, Case{"", {"0", "1", "2"}}}) {
        SCOPED_TRACE(c.base);
        Row row({V(0), V(0), V(0)});
        // Sits one level down to show that the renaming does not go deeper.
        row.add("grandchild", V(0), row.world.Find("/Row/c0"));
        row.arranger.newName = c.base;
        row.arranger.RenameTheChilds();
        EXPECT_EQ(row.names(), c.names);
        // By now c0 carries the first new name, so this path resolves only if the parent was
        // renamed and the grandchild was not.
        EXPECT_NE(row.world.Find("/Row/" + c.names[0] + "/grandchild"), nullptr) << "only direct children";
    }
    EXPECT_EQ(ArrangingChildObjects().newName, "default");
}

TEST(ArrangingChildObjects, ShiftStepsTheStartChildInXAndGathersTheLaterOnesOntoIt) {
    struct Case {
        int start;
        std::vector<float> x;   // local x after the shift; the children start at 0, 5, 6, 7
    };
    // Start 3 is the last child, so it steps from 7 to 8 with nothing left to gather. Starts 4 and
    // 9 lie past the end and do nothing without a message, while -1 moves nothing either but logs
    // one error.
    for (const Case& c : {Case{1, {0, 6, 6, 6}}, Case{0, {1, 1, 1, 1}}, Case{3, {0, 5, 6, 8}},
                          Case{4, {0, 5, 6, 7}}, Case{9, {0, 5, 6, 7}}, Case{-1, {0, 5, 6, 7}}}) {
        SCOPED_TRACE("start " + std::to_string(c.start));
        Row row({V(0, 0, 0), V(5, 0, 0), V(6, 0, 0), V(7, 0, 0)});
        row.arranger.ShiftAllToNextX(c.start);
        std::vector<V> expected;
        for (float x : c.x) expected.push_back(V(x, 0, 0));
        EXPECT_EQ(row.positions(), expected);
        EXPECT_EQ(row.log.errors().size(), c.start < 0 ? 1u : 0u);
    }
}

// The step touches x alone, so y 3 and z 4 are kept, and the child after it takes over the whole
// position, not just x.
TEST(ArrangingChildObjects, ShiftMovesTheStartChildFromWhereverItStands) {
    Row row({V(0), V(2, 3, 4), V(9, 9, 9)});
    row.arranger.ShiftAllToNextX(1);
    EXPECT_THAT(row.positions(), ElementsAre(V(0), V(3, 3, 4), V(3, 3, 4)));
}

TEST(ArrangingChildObjects, ArrangeAllRunsTwoPassesAlongZAndEndsWhereTheChildrenRunOut) {
    struct Case {
        const char* what;
        int columns;
        int children;   // child k starts at (0, 10k, 0)
        std::vector<V> after;
        int currentChild;
    };
    // The expected cursor is the index of the first child not placed. It starts at 1 and rises by
    // one per placement, so two full passes of two end at 5, and with no columns it stays at 1.
    const std::vector<Case> cases = {
        // Pass 1 places 1 and 2 behind child 0 and steps 3 in x, 4..6 joining it; pass 2
        // places 3 and 4 after 2 (undoing 3's step) and steps 5 again, 6 joining it.
        {"two passes of two", 2, 7,
         {V(0, 0, 0), V(0, 0, 1), V(0, 0, 2), V(0, 0, 3), V(0, 0, 4), V(2, 30, 0), V(2, 30, 0)}, 5},
        // Pass 2 places child 4, then finds no child 5: the operation ends, no second step.
        {"runs out in the second pass", 3, 5, {V(0, 0, 0), V(0, 0, 1), V(0, 0, 2), V(0, 0, 3), V(0, 0, 4)}, 5},
        {"runs out in the first pass", 4, 3, {V(0, 0, 0), V(0, 0, 1), V(0, 0, 2)}, 3},
        // Nothing placed: both passes only step child 1 and gather the rest onto it.
        {"no columns", 0, 3, {V(0, 0, 0), V(2, 10, 0), V(2, 10, 0)}, 1},
        {"a single child never moves", 2, 1, {V(0, 0, 0)}, 1},
        {"no children", 2, 0, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<V> start;
        // The differing y values show whose position a child has taken. In the first case the last
        // two end at y 30, which is child 3's start: the first pass copied it down the row, and
        // the second stepped it once more in x.
        for (int k = 0; k < c.children; ++k) start.push_back(V(0, 10.0f * k, 0));
        Row row(start);
        row.arranger.columns = c.columns;
        row.arranger.ArrangeAll();
        EXPECT_EQ(row.positions(), c.after);
        EXPECT_EQ(row.arranger.currentChild, c.currentChild);
        EXPECT_EQ(row.arranger.totalChilds, c.children);
    }
}

TEST(ArrangingChildObjects, NormalisingSetsOneScaleAxisOfEveryChildAndLogsOnceAfterwards) {
    struct Case {
        void (ArrangingChildObjects::*op)();
        V scale;
        const char* line;
    };
    for (const Case& c : {Case{&ArrangingChildObjects::Normalize_X_Scale, V(1, 3, 4), "Normalised The X-Scale"},
                          Case{&ArrangingChildObjects::Normalize_Y_Scale, V(2, 1, 4), "Normalised The Y-Scale"},
                          Case{&ArrangingChildObjects::Normalize_Z_Scale, V(2, 3, 1), "Normalised The Z-Scale"}}) {
        SCOPED_TRACE(c.line);
        {
            // The inner block ends this row, and its log capture with it, before the empty row is
            // built, so the two captures never overlap.
            Row row({V(0), V(0)});
            // Three different values, so writing to the wrong axis cannot go unnoticed.
            for (auto* t : row.parent.transform().children()) t->setLocalScale(V(2, 3, 4));
            (row.arranger.*c.op)();
            for (auto* t : row.parent.transform().children()) EXPECT_EQ(t->localScale(), c.scale);
            // Two children but a single line: the message belongs to the operation, not to each
            // child.
            EXPECT_THAT(row.log.texts(), ElementsAre(c.line));
        }
        Row empty;
        (empty.arranger.*c.op)();
        EXPECT_THAT(empty.log.texts(), ElementsAre(c.line)) << "an empty parent still logs";
    }
}

TEST(ArrangingChildObjects, ResetsClearLocalPositionOrRotationOfDirectChildrenOnly) {
    Row row({V(1, 2, 3), V(4, 5, 6)});
    // Gives the children a rotation and a scale as well, so that each reset can be seen to leave
    // the other parts of the transform alone.
    for (auto* t : row.parent.transform().children()) {
        t->setLocalEulerAngles(V(10, 20, 30));
        t->setLocalScale(V(2));
    }
    // Placed under c0 with a position of its own, which both resets have to leave as it is.
    engine::SceneObject& deep = row.add("deep", V(7, 7, 7), row.world.Find("/Row/c0"));
    row.arranger.ResetPos();
    EXPECT_THAT(row.positions(), ElementsAre(V(0), V(0)));
    expectNear(row.world.Find("/Row/c0")->transform().localEulerAngles(), V(10, 20, 30), "rotation kept");
    row.arranger.ResetRot();
    for (auto* t : row.parent.transform().children()) {
        expectNear(t->localEulerAngles(), V(0), "rotation");
        EXPECT_EQ(t->localScale(), V(2));
    }
    EXPECT_EQ(deep.transform().localPosition(), V(7, 7, 7));
}

// The parent is moved, turned and scaled, so keeping the world pose is not the identity.
struct WrapperRow : Row {
    // The wrapper has to stay declared above the mesh, because the mesh is created as its child.
    // The Row base, and with it the world, is complete before either.
    engine::SceneObject& wrapper;
    engine::SceneObject& mesh;
    WrapperRow() : wrapper(add("Wrapper", V(10, 0, 0))), mesh(add("Mesh", V(1, 2, 3), &wrapper, true)) {
        parent.transform().setPosition(V(100, 0, 0));
        parent.transform().setEulerAngles(V(0, 90, 0));
        parent.transform().setLocalScale(V(2));
        wrapper.transform().setLocalEulerAngles(V(0, 0, 45));
        // Both scales are uniform, so the mesh's world scale of 2 * 3 = 6 can be kept under the
        // turned parent with a plain local scale of 3. An uneven scale combined with a rotation
        // could not in general be carried over like that.
        wrapper.transform().setLocalScale(V(3));
    }
};

TEST(ArrangingChildObjects, LiftingAWrapperKeepsTheMeshAtItsWorldPlaceAndDeletingThenDropsTheWrapper) {
    WrapperRow row;
    engine::SceneObject& solid = row.add("Solid", V(0), nullptr, true);
    // Copied while the mesh still hangs under the wrapper, as the lift must reproduce these world
    // values through new local ones.
    V position = row.mesh.transform().position();
    glm::quat rotation = row.mesh.transform().rotation();
    V scale = row.mesh.transform().lossyScale();

    row.arranger.CheckEmptyObjects();
    EXPECT_EQ(row.mesh.transform().parent(), &row.parent.transform());
    expectNear(row.mesh.transform().position(), position, "world position");
    expectNear(row.mesh.transform().lossyScale(), scale, "world scale");
    // A quaternion and its negative are the same turn, so the size of the dot product is compared
    // with 1.
    EXPECT_NEAR(std::abs(glm::dot(row.mesh.transform().rotation(), rotation)), 1.0f, 1e-5f);
    // The wrapper has to be childless before the deletion below, or the mesh would be destroyed
    // with it.
    EXPECT_EQ(row.wrapper.transform().childCount(), 0);

    // A ref turns empty when its object is destroyed, so it can still be asked afterwards. The
    // plain reference row.wrapper must not be used once the deletion has run.
    engine::Ref<engine::SceneObject> wrapper = &row.wrapper;
    row.arranger.DeleteEmptyObjects();
    EXPECT_FALSE(wrapper) << "destroyed at once, not at the end of the frame";
    // The lifted mesh was added behind the existing children, so Solid moves up to first place
    // once the wrapper is gone.
    EXPECT_EQ(row.names(), (std::vector<std::string>{"Solid", "Mesh"}));
    expectNear(row.mesh.transform().position(), position, "world position after deleting");
    EXPECT_EQ(&solid.transform(), row.parent.transform().GetChild(0));
}

TEST(ArrangingChildObjects, LiftingFollowsTheChainOfFirstChildrenOnly) {
    Row row;
    engine::SceneObject& wrapper = row.add("Wrapper", V(1, 0, 0));
    // First and Inner form the chain that is followed. Second and InnerSibling are each a second
    // child, so they stay with their old parents.
    engine::SceneObject& first = row.add("First", V(0, 1, 0), &wrapper);
    engine::SceneObject& second = row.add("Second", V(0, 2, 0), &wrapper);
    engine::SceneObject& inner = row.add("Inner", V(0, 0, 1), &first);
    engine::SceneObject& innerSibling = row.add("InnerSibling", V(0, 0, 2), &first);
    // The offsets add up to (1, 1, 1), and the lift must not change that.
    V innerWorld = inner.transform().position();
    row.arranger.CheckEmptyObjects();
    // Each object is added at the end as the walk reaches it, so First comes before Inner.
    EXPECT_EQ(row.names(), (std::vector<std::string>{"Wrapper", "First", "Inner"}));
    EXPECT_EQ(second.transform().parent(), &wrapper.transform());
    EXPECT_EQ(innerSibling.transform().parent(), &first.transform());
    // The wrapper's offset (1, 0, 0) is folded into First's own (0, 1, 0), now that both hang from
    // the same parent.
    expectNear(first.transform().localPosition(), V(1, 1, 0), "first");
    expectNear(inner.transform().position(), innerWorld, "inner");
    // The snapshot holds the children as they were gathered.
    ASSERT_EQ(row.arranger.allChilds.size(), 1u);
    EXPECT_EQ(row.arranger.allChilds[0].get(), &wrapper.transform());
}

TEST(ArrangingChildObjects, DeletingDropsMeshLessChildrenWithEverythingUnderThem) {
    Row row;
    engine::SceneObject& empty = row.add("Empty");
    // Held as refs because both objects are destroyed during the test, and an emptied ref is how
    // that is seen.
    engine::Ref<engine::SceneObject> buried = &row.add("BuriedMesh", V(0), &empty, true);
    engine::Ref<engine::SceneObject> deeper = &row.add("Deeper", V(0), &*buried, true);
    row.add("Kept", V(0), nullptr, true);
    // Has no mesh and still survives, because its parent has one.
    engine::SceneObject& keptChild = row.add("KeptChild", V(0), row.world.Find("/Row/Kept"));
    row.add("AlsoEmpty");
    row.arranger.DeleteEmptyObjects();
    EXPECT_EQ(row.names(), (std::vector<std::string>{"Kept"}));
    EXPECT_FALSE(buried);
    EXPECT_FALSE(deeper);
    EXPECT_EQ(keptChild.transform().parent(), &row.world.Find("/Row/Kept")->transform()) << "only children are judged";
    // The snapshot keeps the destroyed children as dead entries until the next gathering.
    EXPECT_EQ(row.arranger.totalChilds, 3);
    ASSERT_EQ(row.arranger.allChilds.size(), 3u);
    EXPECT_FALSE(row.arranger.allChilds[0]);
    // The children were gathered in the order Empty, Kept, AlsoEmpty, so entry 1 is the survivor
    // between two dead refs.
    EXPECT_TRUE(row.arranger.allChilds[1]);
    row.arranger.Initialize_Start();
    // Gathering again drops the dead entries, and the count falls from 3 to 1.
    EXPECT_EQ(row.arranger.totalChilds, 1);
}

TEST(ArrangingChildObjects, EveryOperationOnAnEmptyParentIsANoOp) {
    // The three scale operations are left out because they log even without children, and
    // ShiftAllToNextX takes an argument, so it is tried separately below.
    for (void (ArrangingChildObjects::*op)() :
         {&ArrangingChildObjects::Initialize_Start, &ArrangingChildObjects::RenameTheChilds,
          &ArrangingChildObjects::ArrangeAll, &ArrangingChildObjects::DeleteEmptyObjects,
          &ArrangingChildObjects::CheckEmptyObjects, &ArrangingChildObjects::ResetPos,
          &ArrangingChildObjects::ResetRot}) {
        Row row;
        // Makes ArrangeAll enter its placing loop, where the cursor at 1 is already past a count
        // of 0 and the pass ends at once.
        row.arranger.columns = 3;
        (row.arranger.*op)();
        EXPECT_EQ(row.parent.transform().childCount(), 0);
        // The gathering sets the cursor to 1 even when there is nothing to point at.
        EXPECT_EQ(row.arranger.currentChild, 1);
        EXPECT_EQ(row.arranger.totalChilds, 0);
        EXPECT_TRUE(row.log.lines().empty());
    }
    Row row;
    row.arranger.ShiftAllToNextX(0);
    EXPECT_TRUE(row.log.lines().empty());
}

// The scene file sets the hidden columns and rows; the working list is written back as
// the children's paths, in child order.
TEST(ArrangingChildObjects, SceneFilesCarryTheHiddenSettingsAndTheWorkingListAsPaths) {
    registerToolsTypes();
    const engine::TypeInfo& type = engine::typeOf<ArrangingChildObjects>();
    // Fatal, as the next line reads through the pointer.
    ASSERT_NE(type.field("columns"), nullptr);
    // A hidden field is still registered, so scene files can load and save it; the flag is all
    // that sets it apart from newName.
    EXPECT_TRUE(type.field("columns")->hidden);
    EXPECT_TRUE(type.field("rows")->hidden);
    EXPECT_FALSE(type.field("newName")->hidden);

    engine::LogCapture log;
    engine::World world;
    engine::SceneLoader loader(world, ".");
    auto doc = nlohmann::json::parse(R"({ "objects": [ { "name": "Row",
        "components": [ { "type": "ArrangingChildObjects", "columns": 2, "rows": 5, "newName": "Pillar_" } ],
        "children": [ { "name": "a" }, { "name": "b" }, { "name": "c", "position": [0, 0, 9] } ] } ] })");
    auto loaded = loader.loadJson(doc, "row.json", world.activeScene(), nullptr, true);
    ASSERT_TRUE(loaded.ok()) << ::testing::PrintToString(loaded.errors);
    auto& arranger = *world.FindObjectOfType<ArrangingChildObjects>();
    EXPECT_EQ(arranger.columns, 2);
    EXPECT_EQ(arranger.rows, 5);
    arranger.ArrangeAll();
    // Renaming comes last and gathers the list before it changes any name. The paths expected
    // below carry the new names, so the refs must be turned into paths when the scene is written,
    // not when the children are gathered.
    arranger.RenameTheChilds();
    // Row is the first object in the scene and the arranger the first component in its list, so
    // the zero indexes lead straight to it.
    auto written = engine::writeScene(world.activeScene())["objects"][0]["components"][0];
    EXPECT_EQ(written["allChilds"], nlohmann::json::parse(R"(["/Row/Pillar_0", "/Row/Pillar_1", "/Row/Pillar_2"])"));
    EXPECT_EQ(written["columns"], 2);
    EXPECT_EQ(written["rows"], 5);
    EXPECT_EQ(written["totalChilds"], 3);
}

}  // namespace
}  // namespace tools
