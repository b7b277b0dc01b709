// The progress record over a real store: defaults, whole-record saves, reset.
#include "game/shell/preferences.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/prefs/prefs.h"

namespace game {
namespace {

struct Fixture {
    engine::World world;
    engine::PrefsStore& store = world.service<engine::Prefs>().store();   // in memory
    int flushes = 0;
    Fixture() { store.onFlush = [this] { ++flushes; }; }
};

TEST(Preferences, FirstStartGivesDefaultsAndReadingWritesNothing) {
    Fixture f;
    auto p = Preferences::Instance();
    EXPECT_EQ(p->Level(), 1);
    EXPECT_EQ(p->LevelUnlock(), 1);
    EXPECT_EQ(p->Score(), 0);
    EXPECT_EQ(p->RateUs(), 1);
    EXPECT_EQ(p->Control(), 1);
    EXPECT_EQ(p->SwordSelected(), 1);
    EXPECT_EQ(p->Sword1Unlock(), 0);
    EXPECT_EQ(p->Sword2Unlock(), 0);
    EXPECT_TRUE(f.store.all().empty());
    EXPECT_EQ(f.flushes, 0);
    EXPECT_EQ(Preferences::lastInstance(), p);
}

TEST(Preferences, OnePropertyWriteSavesAllEightKeysWithOneFlush) {
    Fixture f;
    Preferences::Instance()->setLevelUnlock(3);
    EXPECT_EQ(f.flushes, 1);
    EXPECT_EQ(f.store.all(), (std::map<std::string, int>{{"level", 1}, {"levelUnlock", 3}, {"score", 0}, {"rateUs", 1},
                                                         {"control", 1}, {"swordSelected", 1}, {"sword1Unlock", 0},
                                                         {"sword2Unlock", 0}}));
}

TEST(Preferences, EveryInstanceLoadsAfreshAndAKeptRecordIsStale) {
    Fixture f;
    auto kept = Preferences::Instance();
    Preferences::Instance()->setLevel(4);
    EXPECT_EQ(Preferences::Instance()->Level(), 4);
    EXPECT_EQ(kept->Level(), 1);
    kept->setScore(9);   // saves its stale Level over the newer one, as the record is meant to
    EXPECT_EQ(Preferences::Instance()->Level(), 1);
}

TEST(Preferences, ResetWipesOtherKeysToo) {
    Fixture f;
    f.store.setInt("PolicyAgreed", 1);
    f.store.setInt("Tutorial", 1);
    auto p = Preferences::Instance();
    p->setLevel(3);
    p->Reset();
    EXPECT_TRUE(f.store.all().empty());
    EXPECT_EQ(p->Level(), 1);
    EXPECT_EQ(Preferences::Instance()->Level(), 1);
}

}  // namespace
}  // namespace game
