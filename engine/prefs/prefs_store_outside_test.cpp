// engine/prefs/prefs_store_outside_test.cpp
// Failures outside the preferences file (a bad disk, a full disk, no permission, a folder
// at the path, a read-only place) never move it aside nor touch its journals; the store
// runs in memory and a write that cannot be made waits for the next flush. Real mounts
// where the tests may mount (a small tmpfs, a read-only bind), a real refusal by file
// modes, and SQLite's VFS layer failing on purpose for what a test cannot make happen.
#include "engine/prefs/prefs_store.h"

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "engine/prefs/faulty_vfs.h"
#include "engine/prefs/prefs_test_fixture.h"

namespace engine::test {
namespace {

// A good store whose last commit lives in its write-ahead log only, as a crash leaves it:
// the file alone holds "level"; the log adds "levelUnlock" and "PolicyAgreed".
const Values kProgress = {{"level", 3}, {"levelUnlock", 4}, {"PolicyAgreed", 1}};
void makeStoreWithLog(const std::string& p) {
    rawExec(p, "PRAGMA journal_mode = WAL;" + kOurTable + "INSERT INTO prefs VALUES ('level', 3);");
    rawExec(p, "INSERT INTO prefs VALUES ('levelUnlock', 4), ('PolicyAgreed', 1);", true);
}

// What an open that failed outside the file must leave: one line naming the file and
// saying the store runs in memory; reads and writes still work, flushes report failure.
void expectInMemory(PrefsStore& store, const LogCapture& log, const std::string& p, const char* fragment) {
    ASSERT_EQ(log.errors().size(), 1u);
    const std::string line = log.errors()[0];
    EXPECT_NE(line.find("\"" + p + "\""), std::string::npos) << line;
    EXPECT_NE(line.find(fragment), std::string::npos) << line;
    EXPECT_NE(line.find("in memory only"), std::string::npos) << line;
    EXPECT_EQ(line.find("moved"), std::string::npos) << line;
    EXPECT_FALSE(store.persistent());
    store.setInt("level", 9);
    EXPECT_EQ(store.getInt("level"), 9);
    EXPECT_FALSE(store.flush());
    EXPECT_TRUE(store.hasPending());
}

struct VfsCase {
    const char* name;
    VfsFaults faults;
    const char* fragment;   // of the error line
};

const VfsCase kOpenFailures[] = {
    {"a read error on the disk", {"prefs.db", SQLITE_OK, SQLITE_IOERR_READ}, "disk I/O error"},
    {"the WAL index cannot grow, as on a full disk", {"prefs.db", SQLITE_OK, SQLITE_OK, SQLITE_OK, SQLITE_IOERR_SHMSIZE},
     "disk I/O error"},
    {"the open is refused", {"prefs.db", SQLITE_CANTOPEN}, "unable to open"},
    {"the log cannot be read", {"prefs.db-wal", SQLITE_OK, SQLITE_IOERR_READ}, "disk I/O error"},
};

TEST_F(PrefsStoreTest, FailureOutsideTheFileLeavesItAndItsLogAsTheyAre) {
    for (const VfsCase& c : kOpenFailures) {
        SCOPED_TRACE(c.name);
        fs::path sub = dir / c.name;
        fs::create_directories(sub);
        const std::string file = (sub / "prefs.db").string();
        makeStoreWithLog(file);
        const std::string db = readBytes(file), wal = readBytes(file + "-wal");
        ASSERT_FALSE(wal.empty());
        log.clear();
        {
            FaultyVfs vfs;
            vfs.faults = c.faults;
            PrefsStore store(file);
            EXPECT_GT(vfs.failed, 0) << "the fault never struck";
            expectInMemory(store, log, file, c.fragment);
        }
        EXPECT_EQ(log.errors().size(), 2u) << "the failed flushes are reported once";
        EXPECT_EQ(readBytes(file), db);
        EXPECT_EQ(readBytes(file + "-wal"), wal);
        EXPECT_EQ(asideCount(file), 0);
        EXPECT_EQ(reopened(file), kProgress);
    }
}

TEST_F(PrefsStoreTest, SomethingElseThanAFileAtThePathIsLeftAlone) {
    const struct {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* fragment;
    } cases[] = {
        {"a folder", [](const std::string& p) { fs::create_directories(p); writeBytes(p + "/inside", "kept"); },
         "a folder"},
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, "not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = (dir / c.name / "prefs.db").string();
        fs::create_directories(fs::path(file).parent_path());
        c.make(file);
        const fs::file_type type = fs::symlink_status(file).type();
        log.clear();
        {
            PrefsStore store(file);
            expectInMemory(store, log, file, c.fragment);
        }
        EXPECT_EQ(fs::symlink_status(file).type(), type);
        EXPECT_EQ(asideCount(file), 0);
    }
    EXPECT_EQ(readBytes(dir / "a folder" / "prefs.db" / "inside"), "kept");
}

TEST_F(PrefsStoreTest, WriteThatCannotBeMadeStaysPendingForTheNextFlush) {
    makeStoreWithLog(path);
    FaultyVfs vfs;
    PrefsStore store(path);
    ASSERT_TRUE(store.persistent());
    int flushes = 0;
    store.onFlush = [&] { ++flushes; };
    vfs.faults = {"prefs.db-wal", SQLITE_OK, SQLITE_OK, SQLITE_FULL};
    store.setInt("level", 8);
    EXPECT_FALSE(store.flush());
    EXPECT_FALSE(store.flush());
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find("database or disk is full"), std::string::npos) << log.errors()[0];
    EXPECT_EQ(store.getInt("level"), 8);
    EXPECT_EQ(flushes, 0);

    vfs.faults = {};
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(flushes, 1);
    Values expected = kProgress;
    expected["level"] = 8;
    EXPECT_EQ(reopened(), expected);
}

// Kernel refusals, as a player meets them. Root ignores file modes, so the child process
// that opens the store gives up root first; then the kernel refuses it as any user.
TEST_F(PrefsStoreTest, FileThePlayerMayNotReadIsLeftAlone) {
    makeStoreWithLog(path);
    const std::string db = readBytes(path), wal = readBytes(path + "-wal");
    // The folder is open to all, so that moving the file aside would have been possible.
    fs::permissions(dir, fs::perms::all);
    fs::permissions(path, fs::perms::none);
    enum { kOk, kCannotDrop, kModesIgnored, kWrongLines, kStillPersistent };
    Child child([&] {
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) return int{kCannotDrop};
        if (access(path.c_str(), R_OK) == 0) return int{kModesIgnored};
        log.clear();
        PrefsStore store(path);
        if (log.errors().size() != 1 || log.errors()[0].find("in memory only") == std::string::npos) return int{kWrongLines};
        return int{store.persistent() ? kStillPersistent : kOk};
    });
    const int result = child.wait();
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    if (result == kModesIgnored) GTEST_SKIP() << "this file system does not enforce file modes";
    ASSERT_EQ(result, kOk);
    EXPECT_EQ(readBytes(path), db);
    EXPECT_EQ(readBytes(path + "-wal"), wal);
    EXPECT_EQ(asideCount(path), 0);
    EXPECT_EQ(reopened(), kProgress);
}

// Mounts go into a mount namespace of this test process's own, so nothing else sees them.
bool privateMounts() {
    static const bool ok = unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return ok;
}

struct Mounted {
    std::string at;
    ~Mounted() {
        if (!at.empty()) umount2(at.c_str(), MNT_DETACH);
    }
};

// Writes to `file` until the disk says it is full.
void fillDisk(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    const std::vector<char> block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    const int error = errno;
    ::close(fd);
    ASSERT_EQ(error, ENOSPC);
}

TEST_F(PrefsStoreTest, FullDiskNeverMovesTheFileAndKeepsTheWriteForLater) {
    if (!privateMounts()) GTEST_SKIP() << "needs the right to mount (the faulty VFS cases cover the same paths)";
    const fs::path disk = dir / "disk";
    fs::create_directories(disk);
    Mounted mounted;
    ASSERT_EQ(mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=512k"), 0) << std::strerror(errno);
    mounted.at = disk.string();
    const std::string file = (disk / "prefs.db").string();
    {
        PrefsStore store(file);
        for (auto& [k, v] : kProgress) store.setInt(k, v);
        ASSERT_TRUE(store.flush());
    }
    const std::string db = readBytes(file);

    // Opening needs room for the WAL index beside the file.
    fillDisk(disk / "filler");
    {
        PrefsStore store(file);
        expectInMemory(store, log, file, "disk I/O error");
    }
    EXPECT_EQ(readBytes(file), db);
    EXPECT_EQ(asideCount(file), 0);

    fs::remove(disk / "filler");
    log.clear();
    {
        PrefsStore store(file);
        ASSERT_TRUE(store.persistent());
        EXPECT_EQ(store.all(), kProgress);
        fillDisk(disk / "filler");
        store.setInt("level", 8);
        EXPECT_FALSE(store.flush());
        ASSERT_EQ(log.errors().size(), 1u);
        EXPECT_NE(log.errors()[0].find("full"), std::string::npos) << log.errors()[0];
        EXPECT_EQ(store.getInt("level"), 8);
        fs::remove(disk / "filler");
        EXPECT_TRUE(store.flush());
    }
    Values expected = kProgress;
    expected["level"] = 8;
    EXPECT_EQ(reopened(file), expected);
}

// A read-only place is never written. A file with a rollback journal (as other tools
// make it) can still be read there, and changes wait in memory; the store's own WAL file
// cannot, as SQLite needs to create its index beside it, so the store runs in memory.
TEST_F(PrefsStoreTest, ReadOnlyPlaceIsNeverWritten) {
    if (!privateMounts()) GTEST_SKIP() << "needs the right to mount";
    const struct {
        const char* name;
        std::function<void(const std::string&)> make;
        bool readable;
    } cases[] = {
        {"rollback journal",
         [](const std::string& p) {
             rawExec(p, kOurTable + "INSERT INTO prefs VALUES ('level', 3), ('levelUnlock', 4), ('PolicyAgreed', 1);");
         },
         true},
        {"the store's own file",
         [](const std::string& p) {
             PrefsStore store(p);
             for (auto& [k, v] : kProgress) store.setInt(k, v);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path place = dir / c.name;
        fs::create_directories(place);
        const std::string file = (place / "prefs.db").string();
        c.make(file);
        const std::string db = readBytes(file);
        Mounted mounted;
        ASSERT_EQ(mount(place.c_str(), place.c_str(), nullptr, MS_BIND, nullptr), 0) << std::strerror(errno);
        mounted.at = place.string();
        ASSERT_EQ(mount(nullptr, place.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0)
            << std::strerror(errno);
        log.clear();
        {
            PrefsStore store(file);
            if (c.readable) {
                ASSERT_EQ(log.errors().size(), 1u);
                EXPECT_NE(log.errors()[0].find("read-only"), std::string::npos) << log.errors()[0];
                EXPECT_FALSE(store.persistent());
                EXPECT_EQ(store.all(), kProgress);
                store.setInt("level", 9);
                EXPECT_FALSE(store.flush());
                EXPECT_EQ(store.getInt("level"), 9);
                EXPECT_EQ(log.errors().size(), 1u) << "said once, at open";
            } else {
                expectInMemory(store, log, file, "unable to open");
            }
        }
        umount2(place.c_str(), MNT_DETACH);
        mounted.at.clear();
        EXPECT_EQ(readBytes(file), db);
        EXPECT_EQ(asideCount(file), 0);
        EXPECT_EQ(reopened(file), kProgress);
    }
}

}  // namespace
}  // namespace engine::test
