// The loading zone against real trigger contacts: only objects of the exact name, each
// one's own first child, and objects without children.
#include "game/mission/loading_objects.h"

#include <gtest/gtest.h>

#include "engine/physics/box_collider.h"
#include "game/mission/mission_test_fixture.h"

namespace game {
namespace {

class LoadingZone : public testing::MissionFixture {
protected:
    // A 4 x 2 x 2 trigger zone at the origin reacting to "Crate".
    LoadingZone() {
        engine::SceneObject& z = world.CreateObject("LoadingZone");
        z.SetActive(false);
        auto* box = z.AddComponent<engine::BoxCollider>();
        box->size = {4, 2, 2};
        box->isTrigger = true;
        z.AddComponent<LoadingObjects>()->objectName = "Crate";
        z.SetActive(true);
    }

    // A unit box at x = 10 + `slot` * 3 with `children` children (the load on the crate).
    engine::SceneObject& crate(const std::string& name, int slot, int children = 2) {
        engine::SceneObject& o = world.CreateObject(name);
        o.SetActive(false);
        o.transform().setPosition({10.0f + 3.0f * static_cast<float>(slot), 0, 0});
        o.AddComponent<engine::BoxCollider>()->size = glm::vec3(0.5f);
        for (int i = 0; i < children; ++i) world.CreateObject("Load" + std::to_string(i), &o.transform());
        o.SetActive(true);
        return o;
    }

    static void place(engine::SceneObject& o, float x) { o.transform().setPosition({x, 0, 0}); }
    static bool firstChildShown(engine::SceneObject& o) { return o.transform().GetChild(0)->gameObject().activeSelf(); }
};

TEST_F(LoadingZone, EachCrateInsideHasItsOwnFirstChildHidden) {
    engine::SceneObject& a = crate("Crate", 0);
    engine::SceneObject& b = crate("Crate", 1);
    frames();
    place(a, -1);
    place(b, 1);
    frames(2);
    EXPECT_FALSE(firstChildShown(a));
    EXPECT_FALSE(firstChildShown(b));
    EXPECT_TRUE(a.transform().GetChild(1)->gameObject().activeSelf()) << "only the first child";

    place(a, 10);
    frames(2);
    EXPECT_TRUE(firstChildShown(a));
    EXPECT_FALSE(firstChildShown(b)) << "the crate still inside keeps its child hidden";
}

TEST_F(LoadingZone, NameIsComparedExactly) {
    engine::SceneObject& lower = crate("crate", 0);
    engine::SceneObject& longer = crate("Crate2", 1);
    frames();
    place(lower, -1);
    place(longer, 1);
    frames(2);
    EXPECT_TRUE(firstChildShown(lower));
    EXPECT_TRUE(firstChildShown(longer));
}

TEST_F(LoadingZone, CrateWithoutChildrenIsIgnored) {
    engine::SceneObject& bare = crate("Crate", 0, 0);
    frames();
    place(bare, 0);
    frames(2);
    place(bare, 10);
    frames(2);
    EXPECT_TRUE(bare.activeSelf());
    EXPECT_TRUE(log.errors().empty());
}

}  // namespace
}  // namespace game
