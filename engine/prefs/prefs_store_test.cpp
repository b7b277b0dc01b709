// engine/prefs/prefs_store_test.cpp
// The preferences store against real files: persistence, pending writes, bad files moved
// aside, and a writer killed mid-flush.
#include "engine/prefs/prefs_store.h"

#include "engine/log/log.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <thread>

namespace engine {
namespace {

namespace fs = std::filesystem;
using Values = std::map<std::string, int>;

std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs SQL on the file through a plain SQLite connection, as another tool would.
void rawExec(const fs::path& p, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    std::string message = err ? err : "";
    sqlite3_free(err);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// The store's own table, for files made by hand.
const std::string kOurTable = "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;";

class PrefsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "shipyard-prefs-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        path = (dir / "prefs.db").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    Values reopened(const std::string& p) const { return PrefsStore(p).all(); }
    Values reopened() const { return reopened(path); }

    fs::path dir;
    std::string path;
    LogCapture log;
};

TEST_F(PrefsStoreTest, ValuesSurviveReopenWithAnyKeyText) {
    const Values values = {
        {"level", 3},
        {"", 1},
        {"it's \"quoted\"; DROP TABLE prefs; --", INT_MIN},
        {std::string("nul\0inside", 10), INT_MAX},
        {"clé ключ 鍵", -1},
        {"zero", 0},
    };
    {
        PrefsStore store(path);
        for (auto& [k, v] : values) store.setInt(k, v);
        EXPECT_TRUE(store.flush());
    }
    PrefsStore again(path);
    EXPECT_EQ(again.all(), values);
    EXPECT_EQ(again.getInt("level"), 3);
    EXPECT_TRUE(log.errors().empty());
}

TEST_F(PrefsStoreTest, MissingKeyGivesCallersDefault) {
    PrefsStore store(path);
    EXPECT_EQ(store.getInt("nope"), 0);
    EXPECT_EQ(store.getInt("nope", 7), 7);
    EXPECT_FALSE(store.hasKey("nope"));
    store.setInt("nope", 0);
    EXPECT_TRUE(store.hasKey("nope"));
    EXPECT_EQ(store.getInt("nope", 7), 0);   // a stored zero is not a missing key
    store.deleteKey("nope");
    EXPECT_EQ(store.getInt("nope", 7), 7);
}

TEST_F(PrefsStoreTest, PendingWritesReachTheFileOnlyOnFlush) {
    PrefsStore store(path);
    store.setInt("x", 5);
    EXPECT_EQ(store.getInt("x"), 5);
    EXPECT_FALSE(reopened().contains("x"));
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(reopened(), (Values{{"x", 5}}));
}

TEST_F(PrefsStoreTest, FlushPersistsEveryKindOfChange) {
    struct Case {
        const char* name;
        std::function<void(PrefsStore&)> change;
        Values expected;
    };
    const Case cases[] = {
        {"update and add", [](PrefsStore& s) { s.setInt("a", 9); s.setInt("e", 5); },
         {{"a", 9}, {"b", 2}, {"c", 3}, {"e", 5}}},
        {"delete one key", [](PrefsStore& s) { s.deleteKey("b"); }, {{"a", 1}, {"c", 3}}},
        {"delete all", [](PrefsStore& s) { s.deleteAll(); }, {}},
        {"delete all then set", [](PrefsStore& s) { s.deleteAll(); s.setInt("d", 4); }, {{"d", 4}}},
        {"set, delete, set again",
         [](PrefsStore& s) { s.setInt("a", 10); s.deleteKey("a"); s.setInt("a", 11); },
         {{"a", 11}, {"b", 2}, {"c", 3}}},
        {"delete, delete all, set the deleted key",
         [](PrefsStore& s) { s.deleteKey("c"); s.deleteAll(); s.setInt("c", 5); }, {{"c", 5}}},
        {"set then delete a new key", [](PrefsStore& s) { s.setInt("n", 1); s.deleteKey("n"); },
         {{"a", 1}, {"b", 2}, {"c", 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = (dir / (std::string(c.name) + ".db")).string();
        {
            PrefsStore seed(file);
            for (auto& [k, v] : Values{{"a", 1}, {"b", 2}, {"c", 3}}) seed.setInt(k, v);
        }
        PrefsStore store(file);
        int flushes = 0;
        store.onFlush = [&] { ++flushes; };
        c.change(store);
        EXPECT_EQ(store.all(), c.expected);   // what a state dump shows before the flush
        EXPECT_TRUE(store.flush());
        EXPECT_EQ(reopened(file), c.expected);
        EXPECT_EQ(flushes, 1);
    }
    EXPECT_TRUE(log.errors().empty());
}

TEST_F(PrefsStoreTest, DestructorFlushes) {
    int flushes = 0;
    {
        PrefsStore store(path);
        store.onFlush = [&] { ++flushes; };
        store.setInt("k", 3);
    }
    EXPECT_EQ(reopened(), (Values{{"k", 3}}));
    EXPECT_EQ(flushes, 1);
}

TEST_F(PrefsStoreTest, FlushHookRunsOnlyWhenSomethingIsCommitted) {
    PrefsStore store(path);
    int flushes = 0;
    store.onFlush = [&] { ++flushes; };
    auto flushCount = [&] {
        EXPECT_TRUE(store.flush());
        return flushes;
    };
    EXPECT_EQ(flushCount(), 0);
    store.deleteAll();   // nothing to delete
    store.deleteKey("none");
    EXPECT_EQ(flushCount(), 0);
    store.setInt("k", 1);
    EXPECT_EQ(flushCount(), 1);
    EXPECT_EQ(flushCount(), 1);
    store.setInt("k", 1);   // same value: nothing changes
    EXPECT_EQ(flushCount(), 1);
    store.setInt("k", 2);
    EXPECT_EQ(flushCount(), 2);
    store.deleteAll();
    EXPECT_EQ(flushCount(), 3);
    EXPECT_TRUE(reopened().empty());
}

// Another connection holding the write lock makes any real write wait and fail; an
// exclusive lock on a file with a rollback journal blocks readers too.
class WriteLock {
public:
    explicit WriteLock(const std::string& p, const char* begin = "BEGIN IMMEDIATE") {
        sqlite3_open(p.c_str(), &db_);
        ok_ = sqlite3_exec(db_, begin, nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~WriteLock() { release(); }
    bool ok() const { return ok_; }
    void release() {
        if (db_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
        db_ = nullptr;
    }

private:
    sqlite3* db_ = nullptr;
    bool ok_ = false;
};

TEST_F(PrefsStoreTest, FlushWithNothingPendingDoesNotTouchTheFile) {
    PrefsStore store(path);
    store.setInt("k", 1);
    ASSERT_TRUE(store.flush());
    WriteLock lock(path);
    ASSERT_TRUE(lock.ok());
    EXPECT_TRUE(store.flush());
    EXPECT_TRUE(log.errors().empty());
}

TEST_F(PrefsStoreTest, FailedFlushKeepsChangesPendingAndLogsOnce) {
    PrefsStore store(path);
    int flushes = 0;
    store.onFlush = [&] { ++flushes; };
    WriteLock lock(path);
    ASSERT_TRUE(lock.ok());
    store.setInt("k", 4);
    EXPECT_FALSE(store.flush());
    EXPECT_FALSE(store.flush());
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find(path), std::string::npos) << log.errors()[0];
    EXPECT_EQ(flushes, 0);
    EXPECT_TRUE(store.hasPending());

    lock.release();
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(flushes, 1);
    EXPECT_EQ(reopened(), (Values{{"k", 4}}));
}

TEST_F(PrefsStoreTest, FileLockedElsewhereIsLeftAlone) {
    rawExec(path, kOurTable + "INSERT INTO prefs VALUES ('level', 4);");
    {
        WriteLock lock(path, "BEGIN EXCLUSIVE");
        ASSERT_TRUE(lock.ok());
        PrefsStore store(path);
        ASSERT_EQ(log.errors().size(), 1u);
        EXPECT_NE(log.errors()[0].find("locked"), std::string::npos) << log.errors()[0];
        EXPECT_FALSE(store.persistent());
        store.setInt("level", 9);
    }
    EXPECT_FALSE(fs::exists(path + ".corrupt-1"));
    EXPECT_EQ(reopened(), (Values{{"level", 4}}));
}

// A file the store cannot read: how to make it and a fragment of the error it must give.
struct BadFile {
    const char* name;
    std::function<void(const std::string& path)> make;
    const char* reason;
};

std::string garbage(size_t n) {
    std::mt19937 rng(7);
    std::string bytes(n, '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    return bytes;
}

const BadFile kBadFiles[] = {
    {"garbage bytes", [](const std::string& p) { writeBytes(p, garbage(3000)); }, "not a SQLite database"},
    {"text file", [](const std::string& p) { writeBytes(p, "level=3\nsound=1\n"); }, "not a SQLite database"},
    {"other schema", [](const std::string& p) { rawExec(p, "CREATE TABLE settings (name TEXT, v REAL);"); },
     "without a \"prefs\" table"},
    {"prefs table with other columns",
     [](const std::string& p) { rawExec(p, "CREATE TABLE prefs (key TEXT, value TEXT, extra);"); },
     "has the columns"},
    {"truncated database",
     [](const std::string& p) {
         {
             PrefsStore store(p);
             for (int i = 0; i < 400; ++i) store.setInt("a fairly long key so the table spans pages " + std::to_string(i), i);
         }
         fs::resize_file(p, fs::file_size(p) / 2);
     },
     "it is damaged"},
    {"text value", [](const std::string& p) { rawExec(p, kOurTable + "INSERT INTO prefs VALUES ('level', 'three');"); },
     "the key \"level\" holds the text \"three\""},
    {"real value", [](const std::string& p) { rawExec(p, kOurTable + "INSERT INTO prefs VALUES ('level', 2.5);"); },
     "real number"},
    {"value beyond 32 bits",
     [](const std::string& p) { rawExec(p, kOurTable + "INSERT INTO prefs VALUES ('level', 1099511627776);"); },
     "outside the 32-bit range"},
};

TEST_F(PrefsStoreTest, BadFileIsMovedAsideAndAFreshStoreStarts) {
    for (const BadFile& bad : kBadFiles) {
        SCOPED_TRACE(bad.name);
        fs::path sub = dir / bad.name;
        fs::create_directories(sub);
        std::string file = (sub / "prefs.db").string();
        bad.make(file);
        const std::string original = readBytes(file);
        log.clear();
        {
            PrefsStore store(file);
            auto errors = log.errors();
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].find("\"" + file + "\""), std::string::npos) << errors[0];
            EXPECT_NE(errors[0].find(bad.reason), std::string::npos) << errors[0];
            EXPECT_NE(errors[0].find(file + ".corrupt-1"), std::string::npos) << errors[0];
            EXPECT_TRUE(store.persistent());
            EXPECT_TRUE(store.all().empty());
            store.setInt("fresh", 1);
        }
        EXPECT_EQ(readBytes(file + ".corrupt-1"), original);
        EXPECT_EQ(reopened(file), (Values{{"fresh", 1}}));
        EXPECT_EQ(log.errors().size(), 1u);
    }
}

TEST_F(PrefsStoreTest, EachBadFileGetsItsOwnAsideName) {
    writeBytes(path, "first bad file");
    { PrefsStore store(path); }
    writeBytes(path, "second bad file");
    { PrefsStore store(path); }
    EXPECT_EQ(readBytes(path + ".corrupt-1"), "first bad file");
    EXPECT_EQ(readBytes(path + ".corrupt-2"), "second bad file");
    EXPECT_EQ(log.errors().size(), 2u);
}

// Left beside the fresh file, a bad file's write-ahead log could be played into it.
TEST_F(PrefsStoreTest, LogBesideABadFileMovesWithIt) {
    writeBytes(path, "bad file");
    writeBytes(path + "-wal", "its log");
    { PrefsStore store(path); store.setInt("k", 1); }
    EXPECT_EQ(readBytes(path + ".corrupt-1-wal"), "its log");
    EXPECT_EQ(reopened(), (Values{{"k", 1}}));
}

TEST_F(PrefsStoreTest, UncreatableFileKeepsValuesInMemoryOnly) {
    writeBytes(dir / "not-a-dir", "a plain file where a directory should be");
    const std::string file = (dir / "not-a-dir" / "prefs.db").string();
    int flushes = 0;
    {
        PrefsStore store(file);
        store.onFlush = [&] { ++flushes; };
        ASSERT_EQ(log.errors().size(), 1u);
        EXPECT_NE(log.errors()[0].find(file), std::string::npos) << log.errors()[0];
        EXPECT_FALSE(store.persistent());

        store.setInt("k", 2);
        EXPECT_EQ(store.getInt("k"), 2);
        EXPECT_EQ(store.all(), (Values{{"k", 2}}));
        EXPECT_FALSE(store.flush());
        EXPECT_FALSE(store.flush());
        EXPECT_EQ(log.errors().size(), 2u);   // the failed flush is reported once
    }
    EXPECT_EQ(log.errors().size(), 2u);
    EXPECT_EQ(flushes, 0);
}

// Kills the child on every way out of the test.
struct Child {
    pid_t pid = -1;
    ~Child() { stop(); }
    void stop() {
        if (pid <= 0) return;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
};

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

}  // namespace
}  // namespace engine
