// engine/prefs/prefs_test_fixture.h
// What the preferences store's tests share: a fresh folder per test, raw file and SQLite
// access as another tool would have it, a second connection's lock, and child processes.
#pragma once

#include "engine/prefs/prefs_store.h"

#include "engine/log/log.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>

namespace engine::test {

namespace fs = std::filesystem;
using Values = std::map<std::string, int>;

inline std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs SQL on the file through a plain SQLite connection, as another tool would. With
// `keepLog` the connection closes without folding its write-ahead log into the file, so
// the last commits live in PATH-wal only, as after a crash.
inline void rawExec(const fs::path& p, const std::string& sql, bool keepLog = false) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
    if (keepLog) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    std::string message = err ? err : "";
    sqlite3_free(err);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// The first column of the first row a query gives, through a plain connection; -1 for none.
inline long long rawQuery(const fs::path& p, const std::string& sql) {
    sqlite3* db = nullptr;
    long long out = -1;
    if (sqlite3_open(p.c_str(), &db) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
            out = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return out;
}

// The store's own table, for files made by hand.
inline const std::string kOurTable =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;";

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
    // Files in the folder of `p` whose names start with its name followed by ".corrupt".
    static int asideCount(const std::string& p) {
        int n = 0;
        for (auto& e : fs::directory_iterator(fs::path(p).parent_path()))
            n += e.path().filename().string().starts_with(fs::path(p).filename().string() + ".corrupt");
        return n;
    }

    fs::path dir;
    std::string path;
    LogCapture log;
};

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

// A forked child process, killed on every way out of the test.
struct Child {
    pid_t pid = -1;
    // Runs `body` in a new process, which exits with its result.
    explicit Child(const std::function<int()>& body = nullptr) {
        if (!body) return;
        pid = fork();
        if (pid == 0) _exit(body());
    }
    ~Child() { stop(); }
    Child(Child&& o) noexcept : pid(o.pid) { o.pid = -1; }
    Child& operator=(const Child&) = delete;
    void stop() {
        if (pid <= 0) return;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
    // The exit status once the child ends by itself; -1 when it died of a signal.
    int wait() {
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

// A one-way signal between processes: each notify() releases one wait(), in any process.
class Gate {
public:
    Gate() {
        if (pipe(fds_) != 0) fds_[0] = fds_[1] = -1;
    }
    ~Gate() {
        for (int fd : fds_)
            if (fd >= 0) ::close(fd);
    }
    void notify() {
        char c = 1;
        if (write(fds_[1], &c, 1) != 1) _exit(90);
    }
    void wait() {
        char c;
        if (read(fds_[0], &c, 1) != 1) _exit(91);
    }
private:
    int fds_[2];
};

}  // namespace engine::test
