// engine/prefs/prefs_store.cpp
// SQLite behind the preferences store: opening and checking the file, moving a bad one
// aside, and committing pending changes in one transaction.
#include "engine/prefs/prefs_store.h"

#include "engine/log/log.h"

#include <sqlite3.h>

#include <climits>
#include <exception>
#include <filesystem>
#include <system_error>
#include <utility>

namespace engine {

namespace {

namespace fs = std::filesystem;

// Finalizes a statement used only while opening.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
    ~Statement() { sqlite3_finalize(stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    // SQLITE_ROW, SQLITE_DONE or an error code; an unprepared statement reports the
    // connection's error (a garbage file already fails at prepare).
    int step() { return stmt ? sqlite3_step(stmt) : SQLITE_ERROR; }
    std::string text(int col) const {
        auto p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
        return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt, col))) : std::string();
    }
};

std::string inQuotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

std::string lowercase(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// What a value that is not a 32-bit integer holds, for the error line.
std::string describeBadValue(sqlite3_stmt* stmt, int col) {
    switch (sqlite3_column_type(stmt, col)) {
    case SQLITE_INTEGER:
        return "the integer " + std::to_string(sqlite3_column_int64(stmt, col)) + ", outside the 32-bit range";
    case SQLITE_FLOAT: return "the real number " + std::to_string(sqlite3_column_double(stmt, col));
    case SQLITE_TEXT:
        return "the text " + inQuotes(reinterpret_cast<const char*>(sqlite3_column_text(stmt, col)));
    case SQLITE_BLOB: return "a blob";
    default: return "null";
    }
}

bool isInt32(sqlite3_stmt* stmt, int col) {
    if (sqlite3_column_type(stmt, col) != SQLITE_INTEGER) return false;
    sqlite3_int64 v = sqlite3_column_int64(stmt, col);
    return v >= INT_MIN && v <= INT_MAX;
}

// A second connection (another tool, a second store in a test) holding the write lock
// is waited for this long before a flush gives up and keeps its changes pending.
constexpr int kBusyTimeoutMs = 250;

constexpr const char* kCreateTable =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID";
constexpr const char* kUpsert =
    "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value";
constexpr const char* kErase = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kEraseAll = "DELETE FROM prefs";

}  // namespace

PrefsStore::PrefsStore(std::string path) : path_(std::move(path)) {
    const std::string where = "prefs " + inQuotes(path_) + ": ";
    std::error_code ec;
    fs::path parent = fs::path(path_).parent_path();
    if (!parent.empty()) {
        fs::create_directories(parent, ec);
        if (ec) {
            log().error(where + "cannot create the directory " + inQuotes(parent.string()) + " (" + ec.message() +
                        "); keeping preferences in memory only");
            return;
        }
    }
    bool existed = fs::exists(fs::symlink_status(path_, ec));
    std::string problem = openFile();
    if (problem.empty()) return;
    if (notTheFile_) {
        // A file that may well be good (in use by a second copy of the game, or the disk is
        // full) is left alone.
        log().error(where + problem + "; keeping preferences in memory only");
        return;
    }
    if (!existed) {
        log().error(where + "cannot create the file (" + problem + "); keeping preferences in memory only");
        return;
    }
    std::string aside;
    if (std::string error = moveAside(aside); !error.empty()) {
        log().error(where + problem + "; could not move it aside (" + error + "); keeping preferences in memory only");
        return;
    }
    std::string fresh = openFile();
    if (fresh.empty())
        log().error(where + problem + "; moved it to " + inQuotes(aside) + " and started with empty preferences");
    else
        log().error(where + problem + "; moved it to " + inQuotes(aside) + " but cannot create a new file (" + fresh +
                    "); keeping preferences in memory only");
}

PrefsStore::~PrefsStore() {
    try {
        flush();
    } catch (const std::exception& e) {
        log().error("prefs " + inQuotes(path_) + ": onFlush failed: " + e.what());
    } catch (...) {
        log().error("prefs " + inQuotes(path_) + ": onFlush failed");
    }
    close();
}

std::string PrefsStore::openFile() {
    notTheFile_ = false;
    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        std::string error = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        close();
        return error;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // Until the file is known to be ours, closing must not checkpoint a write-ahead log
    // into it: a bad file is moved aside exactly as it was found.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    std::string problem = checkAndLoad();
    if (problem.empty()) {
        // WAL: a commit appends to the log and becomes visible only whole, and frames of a
        // commit cut short by a crash are ignored on the next open. FULL syncs the log on
        // each commit so a flushed change also outlives a power cut; flushes are rare.
        // Should WAL be refused (e.g. no shared memory), the default rollback journal
        // stays, which is atomic too.
        sqlite3_exec(db_, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
        sqlite3_exec(db_, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        const std::pair<const char*, sqlite3_stmt**> statements[] = {
            {kUpsert, &upsert_}, {kErase, &erase_}, {kEraseAll, &eraseAll_}};
        for (auto [sql, stmt] : statements) {
            if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) != SQLITE_OK) {
                problem = sqlite3_errmsg(db_);
                break;
            }
        }
    }
    if (!problem.empty()) {
        close();
        values_.clear();
    }
    return problem;
}

std::string PrefsStore::readProblem() {
    std::string detail = sqlite3_errmsg(db_);
    switch (sqlite3_errcode(db_) & 0xff) {
    case SQLITE_NOTADB: return "it is not a SQLite database";
    case SQLITE_CORRUPT: return "it is damaged (" + detail + ")";
    case SQLITE_BUSY:
    case SQLITE_LOCKED: notTheFile_ = true; return "another program holds it locked (" + detail + ")";
    case SQLITE_FULL:
    case SQLITE_NOMEM: notTheFile_ = true; return "cannot read it now (" + detail + ")";
    default: return "cannot read it (" + detail + ")";
    }
}

std::string PrefsStore::checkAndLoad() {
    {
        Statement check(db_, "PRAGMA quick_check");
        if (check.step() != SQLITE_ROW) return readProblem();
        if (std::string verdict = check.text(0); verdict != "ok") return "it is damaged (" + verdict + ")";
    }
    {
        Statement count(db_, "SELECT count(*) FROM sqlite_master");
        if (count.step() != SQLITE_ROW) return readProblem();
        if (sqlite3_column_int(count.stmt, 0) == 0) {
            // A new or zero-length file: make it ours.
            if (sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr) != SQLITE_OK) return sqlite3_errmsg(db_);
            return {};
        }
    }
    {
        Statement columns(db_, "SELECT name, type, pk FROM pragma_table_info('prefs')");
        std::string found;
        int rc;
        while ((rc = columns.step()) == SQLITE_ROW) {
            if (!found.empty()) found += ", ";
            found += columns.text(0) + " " + columns.text(1) + (sqlite3_column_int(columns.stmt, 2) ? " PRIMARY KEY" : "");
        }
        if (rc != SQLITE_DONE) return readProblem();
        if (found.empty()) return "it is a SQLite file without a \"prefs\" table";
        if (lowercase(found) != "key text primary key, value integer")
            return "its \"prefs\" table has the columns (" + found + ") instead of (key TEXT PRIMARY KEY, value INTEGER)";
    }
    Statement rows(db_, "SELECT key, value FROM prefs");
    int rc;
    while ((rc = rows.step()) == SQLITE_ROW) {
        if (sqlite3_column_type(rows.stmt, 0) != SQLITE_TEXT) return "a key is not text";
        std::string key = rows.text(0);
        if (!isInt32(rows.stmt, 1))
            return "the key " + inQuotes(key) + " holds " + describeBadValue(rows.stmt, 1) + ", not a 32-bit integer";
        values_.insert_or_assign(std::move(key), sqlite3_column_int(rows.stmt, 1));
    }
    if (rc != SQLITE_DONE) return readProblem();
    return {};
}

std::string PrefsStore::moveAside(std::string& aside) {
    std::error_code ec;
    for (int n = 1;; ++n) {
        aside = path_ + ".corrupt-" + std::to_string(n);
        if (!fs::exists(fs::symlink_status(aside, ec))) break;
    }
    fs::rename(path_, aside, ec);
    if (ec) return ec.message();
    // The journal or log beside the file belongs to it; left behind, it could be played
    // into the fresh file.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        if (!fs::exists(fs::symlink_status(path_ + suffix, ec))) continue;
        fs::rename(path_ + suffix, aside + suffix, ec);
        if (ec) return "its " + std::string(suffix + 1) + " file: " + ec.message();
    }
    return {};
}

void PrefsStore::close() {
    for (sqlite3_stmt** stmt : {&upsert_, &erase_, &eraseAll_}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    sqlite3_close(db_);
    db_ = nullptr;
}

int PrefsStore::getInt(std::string_view key, int def) const {
    auto it = values_.find(key);
    return it == values_.end() ? def : it->second;
}

bool PrefsStore::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void PrefsStore::setInt(std::string_view key, int value) {
    auto it = values_.find(key);
    if (it == values_.end())
        values_.emplace(std::string(key), value);
    else if (it->second == value)
        return;
    else
        it->second = value;
    if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

void PrefsStore::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

void PrefsStore::deleteAll() {
    // With no values and no pending change, the file holds no keys either.
    if (values_.empty() && dirty_.empty()) return;
    values_.clear();
    dirty_.clear();
    clearAll_ = true;
}

std::map<std::string, int> PrefsStore::all() const { return {values_.begin(), values_.end()}; }

bool PrefsStore::flush() {
    if (!hasPending()) return true;
    if (!db_) {
        if (!failureLogged_)
            log().error("prefs " + inQuotes(path_) + ": not saved, the store has no file and keeps preferences in memory only");
        failureLogged_ = true;
        return false;
    }
    if (std::string error = commitPending(); !error.empty()) {
        if (!failureLogged_)
            log().error("prefs " + inQuotes(path_) + ": could not save (" + error +
                        "); the changes stay pending and the next flush retries");
        failureLogged_ = true;
        return false;
    }
    dirty_.clear();
    clearAll_ = false;
    failureLogged_ = false;
    if (onFlush) onFlush();
    return true;
}

std::string PrefsStore::commitPending() {
    std::string error;
    auto run = [&](sqlite3_stmt* stmt) {
        bool ok = sqlite3_step(stmt) == SQLITE_DONE;
        if (!ok) error = sqlite3_errmsg(db_);
        sqlite3_reset(stmt);
        return ok;
    };
    auto fail = [&] {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return error;
    };
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return sqlite3_errmsg(db_);
    if (clearAll_ && !run(eraseAll_)) return fail();
    for (const std::string& key : dirty_) {
        auto it = values_.find(key);
        sqlite3_stmt* stmt = it == values_.end() ? erase_ : upsert_;
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (it != values_.end()) sqlite3_bind_int(stmt, 2, it->second);
        if (!run(stmt)) return fail();
    }
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db_);
        return fail();
    }
    return {};
}

}  // namespace engine
