// Effect: the glow objects start off, switch on one by one and off all together; an unset
// one is reported without stopping the others.
#include "game/actions/effect.h"

#include <gtest/gtest.h>

#include "game/actions/actions_test_fixture.h"

namespace game {
namespace {

// Builds an Effect on a hull beside three glow objects that start active, so that being off proves
// the component acted. Each test compares all three states at once, which also catches a switch
// that touches the wrong object.
class EffectTest : public testing::ActionsFixture {
protected:
    engine::SceneObject& in = object("GlowIn");
    engine::SceneObject& out = object("GlowOut");
    engine::SceneObject& glow = object("Glow");

    // The references are set while the hull is inactive; set any later, the first enable would
    // find them empty and report errors.
    Effect& effect() {
        return component<Effect>(object("Hull"), [&](Effect& e) {
            e.Glow_InPrefab = &in;
            e.Glow_OutPrefab = &out;
            e.GlowPrefab = &glow;
        });
    }
    std::vector<bool> active() const { return {in.activeSelf(), out.activeSelf(), glow.activeSelf()}; }
    using Active = std::vector<bool>;   // Glow_InPrefab, Glow_OutPrefab, GlowPrefab
};

TEST_F(EffectTest, FirstEnableSwitchesAllThreeOff) {
    ASSERT_EQ(active(), (Active{true, true, true}));
    Effect& e = effect();
    EXPECT_EQ(active(), (Active{false, false, false}));
    e.Glow();
    // Off and on again triggers a second enable, which must not repeat the initial switch-off.
    e.gameObject().SetActive(false);
    e.gameObject().SetActive(true);
    EXPECT_EQ(active(), (Active{false, false, true})) << "a later enable leaves them";
}

TEST_F(EffectTest, EachGlowSwitchesOnItsOwnObjectAndDestroySwitchesAllOff) {
    // Taken up front, since a Ref turns empty once its object is destroyed.
    const engine::Ref<engine::SceneObject> inRef(&in), glowRef(&glow);
    Effect& e = effect();
    e.Glow_In();
    EXPECT_EQ(active(), (Active{true, false, false}));
    e.Glow_Out();
    EXPECT_EQ(active(), (Active{true, true, false})) << "Glow_Out leaves Glow_In on";
    e.Glow();
    EXPECT_EQ(active(), (Active{true, true, true}));
    e.Destroy();
    EXPECT_EQ(active(), (Active{false, false, false}));
    // Running on first lets a destruction deferred within the frame show up.
    frames();
    EXPECT_TRUE(inRef && glowRef) << "nothing is destroyed";
}

TEST_F(EffectTest, UnsetGlowIsReportedAndTheOthersStillSwitch) {
    Effect& e = component<Effect>(object("Hull"), [&](Effect& fx) {
        fx.Glow_InPrefab = &in;
        fx.GlowPrefab = &glow;
    });
    // GlowOut exists but is not referenced, so it stays active throughout.
    EXPECT_EQ(active(), (Active{false, true, false}));
    // Counted before Glow is called: the single line comes from the first enable.
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_EQ(log.errors()[0],
              "Effect on /Hull: Glow_OutPrefab is not set or was destroyed; set it to the glow object to switch");
    e.Glow();
    EXPECT_EQ(active(), (Active{false, true, true}));
}

}  // namespace
}  // namespace game
