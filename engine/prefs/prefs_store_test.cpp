// engine/prefs/prefs_store_test.cpp
// The preferences store against real files: persistence, pending writes, bad files moved
// aside, bad values that lose their key alone.
#include "engine/prefs/prefs_store.h"

#include <climits>
#include <functional>
#include <random>

#include "engine/prefs/prefs_test_fixture.h"

namespace engine::test {
namespace {

// The values go through one store and come back through a second, so they can only have come from
// the file. The keys would break SQL built by pasting text, and INT_MIN and INT_MAX are the ends
// of the value range.
TEST_F(PrefsStoreTest, ValuesSurviveReopenWithAnyKeyText) {
    // The length 10 counts 3 letters, the NUL and 6 more letters. Without it the std::string would
    // stop at "nul" and the embedded NUL would go untested.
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
    // Zero is also what getInt gives for a missing key when no default is passed, so only hasKey
    // or a non-zero default such as 7 can tell the two apart.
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
    // reopened() looks at the file while this store is still open with its change pending, so it
    // must not see "x", although getInt above already returns 5.
    EXPECT_FALSE(reopened().contains("x"));
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(reopened(), (Values{{"x", 5}}));
}

TEST_F(PrefsStoreTest, FlushPersistsEveryKindOfChange) {
    // Each case starts from a file holding a=1, b=2, c=3. The expected map is checked twice:
    // against the store's own view before the flush and against the file after it.
    struct Case {
        const char* name;
        std::function<void(PrefsStore&)> change;
        Values expected;
        int flushes = 1;   // 0 when the changes cancel out and nothing is committed
    };
    // Order within a change matters. After "delete, delete all, set the deleted key" the last set
    // must win over both deletions, leaving c=5 alone. In the last two cases the end state equals
    // the file, so flush returns true without running the hook.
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
         {{"a", 1}, {"b", 2}, {"c", 3}}, 0},
        {"set a key to what the file holds", [](PrefsStore& s) { s.setInt("a", 1); s.setInt("b", 2); },
         {{"a", 1}, {"b", 2}, {"c", 3}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = (dir / (std::string(c.name) + ".db")).string();
        {
            // The seed store has no explicit flush: its destructor writes the three rows, so this
            // scope must close before the store under test opens the file.
            PrefsStore seed(file);
            for (auto& [k, v] : Values{{"a", 1}, {"b", 2}, {"c", 3}}) seed.setInt(k, v);
        }
        PrefsStore store(file);
        int flushes = 0;
        // Set on the second store only, so the commit that seeded the file is not counted.
        store.onFlush = [&] { ++flushes; };
        c.change(store);
        EXPECT_EQ(store.all(), c.expected);   // what a state dump shows before the flush
        EXPECT_TRUE(store.flush());
        EXPECT_EQ(reopened(file), c.expected);
        EXPECT_EQ(flushes, c.flushes);
    }
    EXPECT_TRUE(log.errors().empty());
}

TEST_F(PrefsStoreTest, DestructorFlushes) {
    // Declared outside the inner scope because the hook runs from the store's destructor and
    // writes to this counter by reference.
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
    // Returns the running total, not the flushes since the last call, so an unchanged number means
    // that this flush committed nothing.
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
    // The key "k" is in the file with the value 2 here, so this deletion is a real change and
    // takes the total from 2 to 3, unlike the deleteAll on the empty store above.
    store.deleteAll();
    EXPECT_EQ(flushCount(), 3);
    EXPECT_TRUE(reopened().empty());
}

TEST_F(PrefsStoreTest, FlushWithNothingPendingDoesNotTouchTheFile) {
    PrefsStore store(path);
    store.setInt("k", 1);
    ASSERT_TRUE(store.flush());
    // Another connection holds the write lock, so a flush that tried to write would fail, as the
    // next test shows. Returning true with no error logged means no write was tried.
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
    // The second failure for the same reason adds no line, so a game that flushes often does not
    // fill the log while the lock lasts.
    EXPECT_FALSE(store.flush());
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find(path), std::string::npos) << log.errors()[0];
    EXPECT_EQ(flushes, 0);
    EXPECT_TRUE(store.hasPending());

    // Nothing is set again after the release: the flush that follows writes the 4 kept from before
    // the failures, and only then does the hook run.
    lock.release();
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(flushes, 1);
    EXPECT_EQ(reopened(), (Values{{"k", 4}}));
}

TEST_F(PrefsStoreTest, FileLockedElsewhereIsLeftAlone) {
    rawExec(path, kOurTable + "INSERT INTO prefs VALUES ('level', 4);");
    {
        // The file was made with a rollback journal, where an exclusive transaction keeps readers
        // out too. In WAL mode readers would still get in and the open would not fail.
        WriteLock lock(path, "BEGIN EXCLUSIVE");
        ASSERT_TRUE(lock.ok());
        PrefsStore store(path);
        ASSERT_EQ(log.errors().size(), 1u);
        EXPECT_NE(log.errors()[0].find("locked"), std::string::npos) << log.errors()[0];
        EXPECT_FALSE(store.persistent());
        // The store is declared after the lock, so it is destroyed first, while the lock is still
        // held. The 9 is lost with it and the file keeps its 4.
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

// The fixed seed gives the same bytes on each run, so a failure can be repeated. The cast keeps
// the low 8 bits of each random number.
std::string garbage(size_t n) {
    std::mt19937 rng(7);
    std::string bytes(n, '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    return bytes;
}

// The two schema cases are sound SQLite databases that merely belong to something else, and they
// are moved aside like the damaged ones. Each case names its own reason fragment, so a file
// rejected on the wrong grounds fails the test.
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
             // The inner scope ends before the file is cut, so the rows have been flushed and the
             // connection closed. The 400 long keys need many pages; halving the file keeps its
             // header but drops pages, so it still looks like a database until it is checked.
             PrefsStore store(p);
             for (int i = 0; i < 400; ++i) store.setInt("a fairly long key so the table spans pages " + std::to_string(i), i);
         }
         fs::resize_file(p, fs::file_size(p) / 2);
     },
     "it is damaged"},
};

TEST_F(PrefsStoreTest, BadFileIsMovedAsideAndAFreshStoreStarts) {
    for (const BadFile& bad : kBadFiles) {
        SCOPED_TRACE(bad.name);
        fs::path sub = dir / bad.name;
        fs::create_directories(sub);
        std::string file = (sub / "prefs.db").string();
        bad.make(file);
        // Taken before the store opens the file, to prove below that the copy set aside is the
        // same byte for byte.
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
        // Still the one line from the first open: flushing to the fresh file and opening it again
        // brought no new complaint.
        EXPECT_EQ(log.errors().size(), 1u);
    }
}

TEST_F(PrefsStoreTest, EachBadFileGetsItsOwnAsideName) {
    writeBytes(path, "first bad file");
    { PrefsStore store(path); }
    // Overwrites the good file that the first store left at the path. By now ".corrupt-1" is
    // taken, so the second bad file must get the next number instead of replacing the first.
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
    // The suffix goes after the whole new name because SQLite looks for a database's log at its
    // file name plus "-wal"; the pair still belongs together after the move.
    EXPECT_EQ(readBytes(path + ".corrupt-1-wal"), "its log");
    EXPECT_EQ(reopened(), (Values{{"k", 1}}));
}

TEST_F(PrefsStoreTest, UncreatableFileKeepsValuesInMemoryOnly) {
    // A plain file in place of the parent folder makes creation fail for root as well, which a
    // folder without write permission would not.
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
    // The destructor runs with "k" still pending and cannot write it either, yet adds no third
    // line to the one from the open and the one from the first failed flush.
    EXPECT_EQ(log.errors().size(), 2u);
    EXPECT_EQ(flushes, 0);
}

// A row the store cannot take: how it is written and a fragment of the error it must give.
struct BadRow {
    const char* name;
    const char* insert;
    const char* reason;
};

// SQLite's INTEGER columns keep text and fractions that do not convert, so such rows can exist.
// 4294967296 is 2 to the power 32: cut to 32 bits it would read as a believable 0, so it has to be
// refused. The control bytes 27 and 10 must appear in the message as \x1b and \x0a.
const BadRow kBadRows[] = {
    {"text value", "INSERT INTO prefs VALUES ('levelUnlock', 'three')", "the key \"levelUnlock\" holds the text \"three\""},
    {"real value", "INSERT INTO prefs VALUES ('levelUnlock', 2.5)", "the real number 2.5"},
    {"value beyond 32 bits", "INSERT INTO prefs VALUES ('levelUnlock', 4294967296)", "the integer 4294967296, outside"},
    {"blob value", "INSERT INTO prefs VALUES ('levelUnlock', x'0102')", "a blob"},
    {"text with control bytes", "INSERT INTO prefs VALUES ('levelUnlock', 'a' || char(27) || '[2J' || char(10) || 'b')",
     "the text \"a\\x1b[2J\\x0ab\""},
    {"key that is not text", "INSERT INTO prefs VALUES (x'6c6576656c556e6c6f636b', 5)", "a key that is not text"},
};

TEST_F(PrefsStoreTest, BadValueLosesThatKeyAlone) {
    // Made without NOT NULL or WITHOUT ROWID, as another tool may have made it: the store
    // checks the columns' names and types only.
    const std::string table = "CREATE TABLE prefs (key TEXT PRIMARY KEY, value INTEGER);";
    // Two good rows beside each bad one, which must still be readable after the bad one is
    // skipped.
    const std::string progress = "INSERT INTO prefs VALUES ('level', 4), ('PolicyAgreed', 1);";
    for (const BadRow& bad : kBadRows) {
        SCOPED_TRACE(bad.name);
        fs::path sub = dir / bad.name;
        fs::create_directories(sub);
        const std::string file = (sub / "prefs.db").string();
        rawExec(file, table + progress + bad.insert);
        log.clear();
        {
            PrefsStore store(file);
            ASSERT_EQ(log.errors().size(), 1u);
            const std::string line = log.errors()[0];
            EXPECT_NE(line.find(bad.reason), std::string::npos) << line;
            EXPECT_EQ(line.find('\x1b'), std::string::npos) << "a raw control byte from the file reached the log";
            EXPECT_TRUE(store.persistent());
            EXPECT_EQ(store.all(), (Values{{"level", 4}, {"PolicyAgreed", 1}}));
            // A key whose value was refused acts like a missing one, so the caller's default comes
            // back.
            EXPECT_EQ(store.getInt("levelUnlock", 1), 1);
            EXPECT_EQ(log.errors().size(), 1u) << "reading again repeats the line";
            store.setInt("levelUnlock", 3);   // writing the key mends the row
        }
        EXPECT_EQ(log.errors().size(), 1u);
        EXPECT_EQ(asideCount(file), 0);
        EXPECT_EQ(reopened(file), (Values{{"level", 4}, {"levelUnlock", 3}, {"PolicyAgreed", 1}}));
    }
}

TEST_F(PrefsStoreTest, DeleteAllAlsoRemovesRowsItCouldNotRead) {
    // The text value makes "score" a row the store skips on reading, so it knows of "level" only.
    // Deleting just the keys it knows would leave one row behind.
    rawExec(path, kOurTable + "INSERT INTO prefs VALUES ('level', 4), ('score', 'x');");
    {
        PrefsStore store(path);
        store.deleteAll();
        EXPECT_TRUE(store.flush());
    }
    // Counts the rows with plain SQL, because a store would skip the unreadable row and look empty
    // even if it were still there.
    EXPECT_EQ(rawQuery(path, "SELECT count(*) FROM prefs"), 0);
}

}  // namespace
}  // namespace engine::test
