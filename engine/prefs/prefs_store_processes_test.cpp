// engine/prefs/prefs_store_processes_test.cpp
// More than one process on one preferences file: a writer killed mid-flush, two copies of
// the game saving beside each other, two first starts creating the file at once.
#include "engine/prefs/prefs_store.h"

#include <poll.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <thread>
#include <vector>

#include "engine/prefs/prefs_test_fixture.h"

namespace engine::test {
namespace {

// Child process: from the generation on disk onwards, sets a, b and c to n and flushes,
// for n = 1, 2, 3, ... until killed. Tells the parent once its store is open.
[[noreturn]] void writeGenerations(const std::string& path, int readyFd) {
    PrefsStore store(path);
    int n = store.getInt("a");
    char ready = 1;
    if (write(readyFd, &ready, 1) != 1) _exit(1);
    for (;;) {
        ++n;
        for (const char* key : {"a", "b", "c"}) store.setInt(key, n);
        store.flush();
    }
}

TEST_F(PrefsStoreTest, KilledWriterLeavesOneWholeGeneration) {
    std::random_device seedSource;
    const unsigned seed = seedSource();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> delayUs(0, 8000);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    int generation = 0;
    int rounds = 0;
    for (; rounds < 40 && std::chrono::steady_clock::now() < deadline; ++rounds) {
        SCOPED_TRACE("round " + std::to_string(rounds));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        Child child;
        child.pid = fork();
        ASSERT_GE(child.pid, 0);
        if (child.pid == 0) {
            close(fds[0]);
            writeGenerations(path, fds[1]);
        }
        close(fds[1]);
        pollfd ready{fds[0], POLLIN, 0};
        bool started = poll(&ready, 1, 2000) == 1;
        close(fds[0]);
        ASSERT_TRUE(started) << "the writer did not start";
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        child.stop();

        Values values = reopened();
        ASSERT_TRUE(log.errors().empty()) << log.errors()[0];
        if (values.empty()) {
            ASSERT_EQ(generation, 0) << "flushed generations were lost";
            continue;
        }
        ASSERT_EQ(values.size(), 3u);
        int n = values["a"];
        ASSERT_EQ(values["b"], n);
        ASSERT_EQ(values["c"], n);
        ASSERT_GE(n, generation) << "the generation went backwards";
        generation = n;
    }
    EXPECT_GT(generation, 0) << "the writer never completed a flush in " << rounds << " rounds";
}

// The file is read again before a read once another process has committed; what this
// process set and has not flushed yet wins over the file.
TEST_F(PrefsStoreTest, ReadsSeeAnotherProcessesCommitsAndOwnPendingWritesWin) {
    // The other process starts first: a child must not inherit an open SQLite connection.
    Gate go;
    Child other([&] {
        go.wait();
        PrefsStore second(path);
        second.setInt("theirs", 11);
        second.setInt("mine", 2);
        return second.flush() ? 0 : 1;
    });
    PrefsStore store(path);
    store.setInt("mine", 1);   // not flushed
    EXPECT_EQ(store.getInt("theirs", -1), -1);
    go.notify();
    ASSERT_EQ(other.wait(), 0);
    EXPECT_EQ(store.getInt("theirs"), 11);
    EXPECT_EQ(store.getInt("mine"), 1);
    EXPECT_EQ(store.all(), (Values{{"mine", 1}, {"theirs", 11}}));
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(reopened(), (Values{{"mine", 1}, {"theirs", 11}}));
    EXPECT_TRUE(log.errors().empty());
}

// Each process raises its own counter and flushes, again and again, while reading the
// other's: no save is lost, and what a process reads never goes backwards. A flush that
// loses the race for the write lock beyond the busy timeout keeps its change pending, and
// a later one writes it.
TEST_F(PrefsStoreTest, TwoWritersKeepEverySave) {
    constexpr int kSaves = 150;
    { PrefsStore create(path); }
    Gate go;
    auto writer = [&](const char* mine, const char* theirs) {
        return [&go, mine, theirs, this] {
            PrefsStore store(path);
            go.wait();
            int seen = 0;
            for (int i = 1; i <= kSaves; ++i) {
                store.setInt(mine, i);
                store.flush();
                const int now = store.getInt(theirs);
                if (now < seen) return 2;
                seen = now;
            }
            for (int tries = 0; store.hasPending(); ++tries)
                if (!store.flush() && tries == 20) return 1;
            return 0;
        };
    };
    Child a(writer("a", "b")), b(writer("b", "a"));
    go.notify();
    go.notify();
    EXPECT_EQ(a.wait(), 0);
    EXPECT_EQ(b.wait(), 0);
    EXPECT_EQ(reopened(), (Values{{"a", kSaves}, {"b", kSaves}}));
}

// Both find no file (or an empty one) and make it theirs; neither may take the other's new
// file for a bad one.
TEST_F(PrefsStoreTest, TwoFirstStartsShareOneNewFile) {
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string file = (dir / ("first-" + std::to_string(round) + ".db")).string();
        Gate go;
        auto firstStart = [&](const char* key) {
            return [&go, &file, key, this] {
                log.clear();
                go.wait();
                PrefsStore store(file);
                store.setInt(key, 1);
                const bool saved = store.flush();
                for (const std::string& e : log.errors()) std::fprintf(stderr, "first start %s: %s\n", key, e.c_str());
                return saved && store.persistent() && log.errors().empty() ? 0 : 1;
            };
        };
        Child a(firstStart("a")), b(firstStart("b"));
        go.notify();
        go.notify();
        ASSERT_EQ(a.wait(), 0);
        ASSERT_EQ(b.wait(), 0);
        ASSERT_EQ(asideCount(file), 0);
        ASSERT_EQ(reopened(file), (Values{{"a", 1}, {"b", 1}}));
    }
}

}  // namespace
}  // namespace engine::test
