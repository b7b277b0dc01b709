// Ponit: its flag starts cleared whatever the scene says, and only the first enable clears it.
#include "game/actions/ponit.h"

#include <gtest/gtest.h>

#include "game/actions/actions_test_fixture.h"

namespace game {
namespace {

using PonitTest = testing::ActionsFixture;

TEST_F(PonitTest, FirstEnableClearsAssignedAndLaterEnablesLeaveIt) {
    engine::SceneObject& spot = object("Spot");
    Ponit& p = component<Ponit>(spot, [](Ponit& c) { c.Assigned = true; });
    EXPECT_FALSE(p.Assigned);
    p.Assigned = true;
    spot.SetActive(false);
    spot.SetActive(true);
    p.setEnabled(false);
    p.setEnabled(true);
    EXPECT_TRUE(p.Assigned);
}

TEST_F(PonitTest, ComponentDisabledInTheSceneKeepsItsFlagUntilFirstEnabled) {
    engine::SceneObject& spot = object("Spot");
    Ponit& p = component<Ponit>(spot, [](Ponit& c) {
        c.Assigned = true;
        c.setEnabled(false);
    });
    EXPECT_TRUE(p.Assigned);
    p.setEnabled(true);
    EXPECT_FALSE(p.Assigned);
}

}  // namespace
}  // namespace game
