// The progress record over a real store: defaults, whole-record saves, reset, stored values
// at the limits, and two copies of the game on one file.
#include "game/shell/preferences.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "engine/core/world.h"
#include "engine/log/log.h"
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

TEST(Preferences, LevelOneIsAlwaysUnlocked) {
    const struct {
        int stored;
        int reads;
    } cases[] = {{0, 1}, {-5, 1}, {INT_MIN, 1}, {1, 1}, {7, 7}, {INT_MAX, INT_MAX}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Fixture f;
        f.store.setInt("levelUnlock", c.stored);
        EXPECT_EQ(Preferences::Instance()->LevelUnlock(), c.reads);
    }
}

// A forked process running its own world on the file; exits with what `body` returns.
pid_t spawn(const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid == 0) _exit(body());
    return pid;
}

int exitStatus(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// One byte through a pipe: the other process goes on.
struct Signal {
    int fds[2];
    Signal() { EXPECT_EQ(pipe(fds), 0); }
    void send() { EXPECT_EQ(write(fds[1], "x", 1), 1); }
    bool await() {
        char c;
        return read(fds[0], &c, 1) == 1;
    }
};

// A long run keeps its store open while a second copy of the game saves progress; a record
// the long run takes later starts from what is on disk, so its save keeps the other's.
TEST(Preferences, TwoCopiesOfTheGameKeepBothSaves) {
    std::string dir = (std::filesystem::temp_directory_path() / "shipyard-two-copies-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    const std::string file = dir + "/prefs.db";
    Signal longRunSaved, otherSaved;
    const pid_t longRun = spawn([&] {
        engine::LogCapture log;
        engine::World world;
        world.service<engine::Prefs>().open(file);
        Preferences::Instance()->setLevel(2);
        Preferences::Instance()->setLevelUnlock(2);
        longRunSaved.send();
        if (!otherSaved.await()) return 1;
        // Level 2 completed, then Next, as the level flow does it: the unlock is raised only
        // when the level played is the highest unlocked one.
        if (auto r = Preferences::Instance(); r->Level() == r->LevelUnlock()) r->setLevelUnlock(r->LevelUnlock() + 1);
        auto r = Preferences::Instance();
        r->setLevel(r->Level() + 1);
        return log.errors().empty() ? 0 : 2;
    });
    const pid_t other = spawn([&] {
        if (!longRunSaved.await()) return 1;
        engine::World world;
        world.service<engine::Prefs>().open(file);
        auto record = Preferences::Instance();
        if (record->LevelUnlock() != 2) return 2;
        record->setLevelUnlock(11);
        otherSaved.send();
        return 0;
    });
    EXPECT_EQ(exitStatus(other), 0);
    EXPECT_EQ(exitStatus(longRun), 0);
    {
        engine::PrefsStore store(file);
        EXPECT_EQ(store.getInt("levelUnlock"), 11);
        EXPECT_EQ(store.getInt("level"), 3);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace game
