// OnPlayerHit: the flash of the hit overlay, a hit during a running flash, the overlay it
// falls back to, the class-wide instance, and the damage hook that calls it.
#include "game/actions/on_player_hit.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/packages/health.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "game/actions/action_hooks.h"
#include "game/actions/actions_test_fixture.h"

namespace game {
namespace {

class OnPlayerHitTest : public testing::ActionsFixture {
protected:
    engine::Image* overlay = nullptr;

    // The instance and the damage hook are class-wide: each test starts and ends without them.
    OnPlayerHitTest() { OnPlayerHit::instance.reset(); }
    ~OnPlayerHitTest() override {
        OnPlayerHit::instance.reset();
        engine::Health::onDamage = nullptr;
    }

    // The overlay image on the component's own object, transparent, as the HUD starts.
    OnPlayerHit& hud() {
        engine::SceneObject& o = object("HitOverlay");
        overlay = o.AddComponent<engine::Image>();
        overlay->color = {1, 0, 0, 0};
        return *o.AddComponent<OnPlayerHit>();
    }
    float alpha() const { return overlay->color.w; }
};

TEST_F(OnPlayerHitTest, HitShowsTheOverlayAtOnceThenFadesItOverASecond) {
    OnPlayerHit& hit = hud();
    EXPECT_EQ(hit.damage.get(), overlay) << "the image beside it, when none is set";
    hit.OnHit();
    EXPECT_EQ(log.texts(), std::vector<std::string>{"S"});
    frames();
    EXPECT_FLOAT_EQ(alpha(), 1);
    run(0.5);
    EXPECT_GT(alpha(), 0);
    EXPECT_LT(alpha(), 1);
    run(0.5);
    EXPECT_FLOAT_EQ(alpha(), 0);
}

TEST_F(OnPlayerHitTest, SecondHitRestartsTheFlashAtFullAlpha) {
    settle();
    OnPlayerHit& hit = hud();
    hit.OnHit();
    run(0.3);
    ASSERT_LT(alpha(), 1);
    hit.OnHit();
    frames();
    EXPECT_FLOAT_EQ(alpha(), 1);
    EXPECT_EQ(engine::tween::tweens().count(), 1u) << "only the new fade runs on the overlay";
    run(0.8);   // past the end of the first flash's fade
    EXPECT_GT(alpha(), 0) << "the first fade was dropped, not left to finish";
    run(0.2);
    EXPECT_FLOAT_EQ(alpha(), 0);
    EXPECT_EQ(count("S"), 2);
}

TEST_F(OnPlayerHitTest, WithoutAnOverlayAHitOnlyLogs) {
    OnPlayerHit& hit = *object("Hud").AddComponent<OnPlayerHit>();
    hit.OnHit();
    run(0.1);
    EXPECT_EQ(log.texts(), std::vector<std::string>{"S"});
}

TEST_F(OnPlayerHitTest, TheLastCreatedIsTheInstance) {
    OnPlayerHit& first = hud();
    EXPECT_EQ(OnPlayerHit::instance.get(), &first);
    OnPlayerHit& second = *object("OtherHud").AddComponent<OnPlayerHit>();
    EXPECT_EQ(OnPlayerHit::instance.get(), &second);
}

struct HookCase {
    const char* name;
    const char* tag;           // of the body the Health belongs to
    bool onChild;              // the Health sits on a part (a child) of that body
    std::vector<float> hits;   // on a Health of 100
    int flashes;
};

void PrintTo(const HookCase& c, std::ostream* os) { *os << c.name; }

class DamageHook : public OnPlayerHitTest, public ::testing::WithParamInterface<HookCase> {
protected:
    std::vector<float> seenByEarlierHook;

    DamageHook() {
        engine::Health::onDamage = [this](engine::Health&, float amount) { seenByEarlierHook.push_back(amount); };
        wireActionHooks();
    }
};

TEST_P(DamageHook, HitsOnThePlayerFlashAndTheEarlierHookAlwaysRuns) {
    hud();
    engine::SceneObject& body = object("Body");
    body.setTag(GetParam().tag);
    engine::SceneObject& carrier = GetParam().onChild ? object("Torso", &body.transform()) : body;
    auto* health = carrier.AddComponent<engine::Health>();
    std::vector<float> landed;
    for (float amount : GetParam().hits) {
        const bool living = !health->isDead() && amount > 0;
        health->TakeDamage(amount);
        if (living) landed.push_back(amount);
    }
    EXPECT_EQ(count("S"), GetParam().flashes);
    EXPECT_EQ(seenByEarlierHook, landed) << "the hook in place before sees every hit, the player's or not";
    frames();
    EXPECT_FLOAT_EQ(alpha(), GetParam().flashes > 0 ? 1.0f : 0.0f);
}

INSTANTIATE_TEST_SUITE_P(OnPlayerHit, DamageHook,
    ::testing::Values(
        HookCase{"TwoWounds", "Player", false, {10, 10}, 2},
        HookCase{"TheKillingHitToo", "Player", false, {100}, 1},
        HookCase{"NotOnceDead", "Player", false, {100, 10}, 1},
        HookCase{"NoDamageNoFlash", "Player", false, {0}, 0},
        HookCase{"APartOfThePlayer", "Player", true, {10}, 1},
        HookCase{"TheirShotsHittingALion", "Untagged", false, {25, 25}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OnPlayerHitTest, DamageWithoutAHitOverlayInTheSceneIsHarmless) {
    wireActionHooks();
    object("Player").AddComponent<engine::Health>()->TakeDamage(10);
    EXPECT_EQ(count("S"), 0);
    EXPECT_TRUE(log.errors().empty()) << ::testing::PrintToString(log.errors());
}

}  // namespace
}  // namespace game
