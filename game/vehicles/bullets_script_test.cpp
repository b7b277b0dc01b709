// The bullet counter: icons hidden shot by shot, the game over on the shot after the last
// bullet, the weapon's per-shot hook reaching it, and a short icon list.
#include "game/vehicles/bullets_script.h"

#include <gtest/gtest.h>

#include "engine/packages/weapon.h"
#include "game/mission/mission_test_fixture.h"
#include "game/vehicles/vehicle_hooks.h"
#include "game/vehicles/vehicles_test_fixture.h"

namespace game {
namespace {

// The gameplay screens of the mission fixture plus a counter with `icons` bullet icons.
class Bullets : public testing::MissionFixture {
protected:
    // Filled by counter() in the order the icons are used up. A test that builds several counters
    // must clear it, or hidden() also counts the icons of earlier ones.
    std::vector<engine::SceneObject*> icons;

    Bullets() { testing::clearVehicleSlots(); }
    ~Bullets() override { testing::clearVehicleSlots(); }

    // The object stays inactive while it is being filled, so OnEnable runs once the bullets and
    // icons are set. A separate iconCount lets a test give fewer icons than bullets.
    BulletsScript& counter(int bullets, int iconCount) {
        engine::SceneObject& o = world.CreateObject("Bullets");
        o.SetActive(false);
        auto* b = o.AddComponent<BulletsScript>();
        b->bullets = bullets;
        for (int i = 0; i < iconCount; ++i) {
            icons.push_back(&panel(*gamePlay, "Bullet" + std::to_string(i), true));
            b->bullets_images.emplace_back(icons.back());
        }
        o.SetActive(true);
        return *b;
    }

    int hidden() const {
        int n = 0;
        for (auto* i : icons) n += !i->activeSelf();
        return n;
    }
};

TEST_F(Bullets, EachShotHidesAnIconAndTheShotAfterTheLastEndsTheLevel) {
    struct Case {
        int bullets, shots, hidden;
        bool over;
    };
    // The level ends when shots exceed bullets: 3 of 3 leaves it running and a fourth ends it. Six
    // shots still hide 3 icons, because shots past the last bullet return before counting. With 0
    // bullets the first shot ends the level and hides nothing.
    const Case cases[] = {{3, 3, 3, false}, {3, 4, 3, true}, {3, 6, 3, true}, {1, 1, 1, false}, {0, 1, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.bullets << " bullets, " << c.shots << " shots");
        icons.clear();
        // The game manager is shared by all the cases, so an earlier game over would otherwise
        // still show in the next one.
        gm->isOver = false;
        BulletsScript& b = counter(c.bullets, c.bullets);
        for (int i = 0; i < c.shots; ++i) b.OnBulletUse();
        EXPECT_EQ(hidden(), c.hidden);
        // Checks which icons went, not just how many: they must disappear from index 0 upwards.
        for (int i = 0; i < c.hidden; ++i) EXPECT_FALSE(icons[static_cast<std::size_t>(i)]->activeSelf()) << "icon " << i;
        EXPECT_EQ(b.used, c.hidden);
        EXPECT_EQ(gm->isOver, c.over);
        world.DestroyImmediate(b.gameObject());
    }
}

TEST_F(Bullets, GameOverScreenComesOnceHoweverManyShotsFollow) {
    engine::Text* reason = panel(*gameOver, "Reason", true).AddComponent<engine::Text>();
    gm->txtReason = reason;
    BulletsScript& b = counter(2, 2);
    b.outOfBullets = "The rifle is empty.";
    // Two bullets and five shots make three calls to GameOver, yet the count below must stay at 1.
    for (int i = 0; i < 5; ++i) b.OnBulletUse();
    EXPECT_TRUE(gameOver->activeSelf());
    EXPECT_FALSE(gamePlay->activeSelf());
    EXPECT_EQ(count("Game Over Fun"), 1);
    EXPECT_EQ(reason->text, "The rifle is empty.") << "the screen says why";
}

TEST_F(Bullets, CounterRegistersAndStartsFromZeroWhenFirstEnabled) {
    engine::SceneObject& o = world.CreateObject("Bullets");
    o.SetActive(false);
    auto* b = o.AddComponent<BulletsScript>();
    b->bullets = 3;
    // A leftover value that the first enable has to replace with 0.
    b->used = 5;
    EXPECT_FALSE(BulletsScript::instance);
    o.SetActive(true);
    EXPECT_EQ(BulletsScript::instance.get(), b);
    EXPECT_EQ(b->used, 0);
    // Moves used to 1 so that a second reset would show up as 0 after the object is switched off
    // and on.
    b->OnBulletUse();
    o.SetActive(false);
    o.SetActive(true);
    EXPECT_EQ(b->used, 1) << "only the first enable resets";
}

TEST_F(Bullets, WeaponShotsReachTheCounterAfterTheHookThatWasThere) {
    std::vector<std::string> order;
    // Set before wireVehicleHooks, since the wiring has to keep an existing hook and call it as
    // well as the counter.
    engine::Weapon::onShot = [&](engine::Weapon&) { order.push_back("earlier hook"); };
    wireVehicleHooks();
    BulletsScript& b = counter(1, 1);
    auto* weapon = world.CreateObject("Rifle").AddComponent<engine::Weapon>();
    // No frame runs between the two Fire calls, so the interval is zero to let the second shot
    // through at once.
    weapon->fireInterval = 0;
    weapon->Fire();
    EXPECT_EQ(order, std::vector<std::string>{"earlier hook"});
    EXPECT_EQ(b.used, 1);
    EXPECT_FALSE(gm->isOver);
    // The single bullet is already used, so this shot ends the level; the earlier hook must run
    // for it too.
    weapon->Fire();
    EXPECT_EQ(order.size(), 2u);
    EXPECT_TRUE(gm->isOver);
}

TEST_F(Bullets, ShotsWithoutACounterAreHarmless) {
    // No BulletsScript is created here, so the hook finds instance empty and has to let the shot
    // pass without logging an error.
    wireVehicleHooks();
    auto* weapon = world.CreateObject("Rifle").AddComponent<engine::Weapon>();
    weapon->Fire();
    EXPECT_EQ(weapon->shots(), 1);
    EXPECT_TRUE(log.errors().empty());
    EXPECT_FALSE(gm->isOver);
}

TEST_F(Bullets, MissingIconIsReportedAndTheShotStillCounts) {
    // Two bullets but one icon: the second shot looks up index 1, past the end of the list, and
    // logs the one expected error. It still raises used to 2, so the third shot is the one that
    // ends the level.
    BulletsScript& b = counter(2, 1);
    b.OnBulletUse();
    b.OnBulletUse();
    EXPECT_EQ(b.used, 2);
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find("bullets_images"), std::string::npos) << log.errors()[0];
    EXPECT_FALSE(gm->isOver);
    b.OnBulletUse();
    EXPECT_TRUE(gm->isOver);
}

}  // namespace
}  // namespace game
