// engine/prefs/prefs_store.cpp
// SQLite behind the preferences store: opening and checking the file, telling a bad file
// (moved aside) from a failure outside it (left alone), noticing other processes' commits,
// and committing pending changes in one transaction.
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
    std::string text(int col) const { return columnText(stmt, col); }
    static std::string columnText(sqlite3_stmt* stmt, int col) {
        auto p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
        return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt, col))) : std::string();
    }
};

std::string inQuotes(std::string_view s) { return "\"" + std::string(s) + "\""; }
// Text read from the file, for an error line.
std::string quotedFromFile(std::string_view s) { return "\"" + escapedForLog(s, 40, true) + "\""; }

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
    case SQLITE_TEXT: return "the text " + quotedFromFile(Statement::columnText(stmt, col));
    case SQLITE_BLOB: return "a blob";
    default: return "null";
    }
}

bool isInt32(sqlite3_stmt* stmt, int col) {
    if (sqlite3_column_type(stmt, col) != SQLITE_INTEGER) return false;
    sqlite3_int64 v = sqlite3_column_int64(stmt, col);
    return v >= INT_MIN && v <= INT_MAX;
}

// Only these say the file itself is bad; every other code is about the world around it.
bool fileAtFault(int code) {
    code &= 0xff;
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
}

// Another copy of the game (or a tool) holding the write lock is waited for this long
// before a flush gives up and keeps its changes pending.
constexpr int kBusyTimeoutMs = 500;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID";
constexpr const char* kUpsert =
    "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value";
constexpr const char* kErase = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kEraseAll = "DELETE FROM prefs";
constexpr const char* kSelectAll = "SELECT key, value FROM prefs";
constexpr const char* kDataVersion = "PRAGMA data_version";

}  // namespace

PrefsStore::PrefsStore(std::string path) : path_(std::move(path)) { start(); }

void PrefsStore::start() {
    const std::string where = "prefs " + inQuotes(path_) + ": ";
    const auto inMemory = [&](const std::string& why) {
        log().error(where + why + "; keeping preferences in memory only for this run");
    };
    bool existed = false;
    if (path_ != ":memory:") {
        std::error_code ec;
        const fs::file_status status = fs::status(path_, ec);   // through a symbolic link
        existed = fs::exists(status);
        // SQLite would open a folder and fail on reading it, and a FIFO would hang it.
        if (fs::is_directory(status)) return inMemory("it is a folder, not a file; nothing was changed");
        if (existed && !fs::is_regular_file(status)) return inMemory("it is not a regular file; nothing was changed");
        const fs::path parent = fs::path(path_).parent_path();
        if (!existed && !parent.empty()) {
            fs::create_directories(parent, ec);
            if (ec) return inMemory("cannot create the directory " + inQuotes(parent.string()) + " (" + ec.message() + ")");
        }
    }
    Problem problem = openFile();
    if (!problem) {
        if (readOnly_) {
            log().error(where + "the file is read-only: its values are read, but changes stay in memory for this run");
            writeFailureLogged_ = true;   // said here; flushes do not repeat it
        }
        return;
    }
    if (!existed) return inMemory("cannot create the file (" + problem.what + ")");
    if (!problem.fileAtFault) return inMemory(problem.what + "; the file and its journals were left as they are");
    std::string aside;
    if (std::string error = moveAside(aside); !error.empty())
        return inMemory(problem.what + "; could not move it aside (" + error + ")");
    if (Problem fresh = openFile())
        return inMemory(problem.what + "; moved it to " + inQuotes(aside) + " but cannot create a new file (" +
                        fresh.what + ")");
    log().error(where + problem.what + "; moved it to " + inQuotes(aside) + " and started with empty preferences");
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

PrefsStore::Problem PrefsStore::openFile() {
    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        Problem problem{"cannot open it (" + std::string(db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)) + ")",
                        fileAtFault(rc)};
        close();
        return problem;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // Until the file is known to be ours, closing must not checkpoint a write-ahead log
    // into it: a file is left, or moved aside, exactly as it was found.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // SQLite falls back to reading when the file cannot be opened for writing.
    readOnly_ = sqlite3_db_readonly(db_, "main") == 1;

    // Small pages for a small table: a commit then appends a frame of about 1 KiB to the log,
    // mostly within one disk block, not one of over 4 KiB across two, and its sync is quicker.
    // Only a new file takes it; an existing one keeps its own.
    if (!readOnly_) sqlite3_exec(db_, "PRAGMA page_size = 1024", nullptr, nullptr, nullptr);
    Problem problem = checkSchema();
    if (!problem) problem = prepareStatements();
    if (!problem) {
        std::string error;
        if (!readDataVersion(fileVersion_) || !readRows(file_, error)) problem = sqliteProblem("cannot read it");
    }
    if (problem) {
        close();
        file_.clear();
        return problem;
    }
    if (!readOnly_) {
        // WAL: a commit appends to the log and becomes visible only whole, and frames of a
        // commit cut short by a crash are ignored on the next open; readers in another
        // process never wait for a writer. FULL syncs the log on each commit so a flushed
        // change also outlives a power cut; flushes are rare. Should WAL be refused (e.g.
        // no shared memory), the default rollback journal stays, which is atomic too.
        sqlite3_exec(db_, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
        sqlite3_exec(db_, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    }
    return {};
}

PrefsStore::Problem PrefsStore::sqliteProblem(const std::string& doing) const {
    const std::string detail = sqlite3_errmsg(db_);
    const int code = sqlite3_extended_errcode(db_);
    switch (code & 0xff) {
    case SQLITE_NOTADB: return {"it is not a SQLite database", true};
    case SQLITE_CORRUPT: return {"it is damaged (" + detail + ")", true};
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return {"another program holds it locked (" + detail + ")", false};
    case SQLITE_READONLY: return {doing + ": it is read-only (" + detail + ")", false};
    default: return {doing + " (" + detail + ")", false};
    }
}

PrefsStore::Problem PrefsStore::checkSchema() {
    {
        Statement check(db_, "PRAGMA quick_check");
        if (check.step() != SQLITE_ROW) return sqliteProblem("cannot read it");
        if (std::string verdict = check.text(0); verdict != "ok")
            return {"it is damaged (" + escapedForLog(verdict, 200, true) + ")", true};
    }
    int objects = 0;
    {
        Statement count(db_, "SELECT count(*) FROM sqlite_master");
        if (count.step() != SQLITE_ROW) return sqliteProblem("cannot read it");
        objects = sqlite3_column_int(count.stmt, 0);
    }   // its read ends here: asking for the write lock while reading could deadlock with a second starter
    // A new or zero-length file: make it ours.
    if (objects == 0)
        if (Problem problem = createTable()) return problem;
    Statement columns(db_, "SELECT name, type, pk FROM pragma_table_info('prefs')");
    std::string found;
    int rc;
    while ((rc = columns.step()) == SQLITE_ROW) {
        if (!found.empty()) found += ", ";
        found += columns.text(0) + " " + columns.text(1) + (sqlite3_column_int(columns.stmt, 2) ? " PRIMARY KEY" : "");
    }
    if (rc != SQLITE_DONE) return sqliteProblem("cannot read it");
    if (found.empty()) return {"it is a SQLite file without a \"prefs\" table", true};
    if (lowercase(found) != "key text primary key, value integer")
        return {"its \"prefs\" table has the columns (" + escapedForLog(found, 200, true) +
                    ") instead of (key TEXT PRIMARY KEY, value INTEGER)",
                true};
    return {};
}

// Two first starts may both find the file empty: the write lock orders them, and the
// second one's IF NOT EXISTS finds the first one's table.
PrefsStore::Problem PrefsStore::createTable() {
    const auto exec = [this](const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; };
    if (!exec("BEGIN IMMEDIATE")) return sqliteProblem("cannot create its table");
    if (exec(kCreateTable) && exec("COMMIT")) return {};
    Problem problem = sqliteProblem("cannot create its table");
    exec("ROLLBACK");
    return problem;
}

PrefsStore::Problem PrefsStore::prepareStatements() {
    const std::pair<const char*, sqlite3_stmt**> statements[] = {{kUpsert, &upsert_},
                                                                 {kErase, &erase_},
                                                                 {kEraseAll, &eraseAll_},
                                                                 {kSelectAll, &selectAll_},
                                                                 {kDataVersion, &dataVersion_}};
    for (auto [sql, stmt] : statements)
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) != SQLITE_OK)
            return sqliteProblem("cannot read it");
    return {};
}

bool PrefsStore::readDataVersion(long long& version) const {
    const bool ok = sqlite3_step(dataVersion_) == SQLITE_ROW;
    if (ok) version = sqlite3_column_int64(dataVersion_, 0);
    sqlite3_reset(dataVersion_);
    return ok;
}

bool PrefsStore::readRows(Values& out, std::string& error) const {
    Values rows;
    int rc;
    while ((rc = sqlite3_step(selectAll_)) == SQLITE_ROW) {
        const bool textKey = sqlite3_column_type(selectAll_, 0) == SQLITE_TEXT;
        std::string key = Statement::columnText(selectAll_, 0);
        if (textKey && isInt32(selectAll_, 1)) {
            rows.insert_or_assign(std::move(key), sqlite3_column_int(selectAll_, 1));
            continue;
        }
        // This key alone is lost; said once, not at every later read.
        const std::string shownKey = quotedFromFile(key);
        if (!badKeysLogged_.insert((textKey ? "text " : "other ") + key).second) continue;
        log().error("prefs " + inQuotes(path_) + ": " +
                    (textKey ? "the key " + shownKey + " holds " + describeBadValue(selectAll_, 1) +
                                   ", not a 32-bit integer; it reads as missing"
                             : "a key that is not text (" + shownKey + ") is skipped"));
    }
    if (rc != SQLITE_DONE) error = sqlite3_errmsg(db_);
    sqlite3_reset(selectAll_);
    if (rc != SQLITE_DONE) return false;
    out = std::move(rows);
    return true;
}

void PrefsStore::refresh() const {
    if (!db_) return;
    long long version = 0;
    std::string error;
    if (readDataVersion(version) && (version == fileVersion_ || readRows(file_, error))) {
        fileVersion_ = version;
        readFailureLogged_ = false;
        return;
    }
    if (!readFailureLogged_)
        log().error("prefs " + inQuotes(path_) + ": cannot read it now (" + sqlite3_errmsg(db_) +
                    "); using the values read before");
    readFailureLogged_ = true;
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
    for (sqlite3_stmt** stmt : {&upsert_, &erase_, &eraseAll_, &selectAll_, &dataVersion_}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    sqlite3_close(db_);
    db_ = nullptr;
}

std::optional<int> PrefsStore::lookup(std::string_view key) const {
    if (auto it = pending_.find(key); it != pending_.end()) return it->second;
    if (clearAll_) return std::nullopt;
    refresh();
    if (auto it = file_.find(key); it != file_.end()) return it->second;
    return std::nullopt;
}

int PrefsStore::getInt(std::string_view key, int def) const { return lookup(key).value_or(def); }

bool PrefsStore::hasKey(std::string_view key) const { return lookup(key).has_value(); }

void PrefsStore::setInt(std::string_view key, int value) {
    if (auto it = pending_.find(key); it != pending_.end()) it->second = value;
    else pending_.emplace(std::string(key), value);
}

void PrefsStore::deleteKey(std::string_view key) {
    if (auto it = pending_.find(key); it != pending_.end()) it->second = std::nullopt;
    else pending_.emplace(std::string(key), std::nullopt);
}

void PrefsStore::deleteAll() {
    pending_.clear();
    clearAll_ = true;
}

std::map<std::string, int> PrefsStore::all() const {
    std::map<std::string, int> out;
    if (!clearAll_) {
        refresh();
        out.insert(file_.begin(), file_.end());
    }
    for (auto& [key, value] : pending_) {
        if (value) out.insert_or_assign(key, *value);
        else out.erase(key);
    }
    return out;
}

void PrefsStore::reportWriteFailure(const std::string& why) {
    if (!writeFailureLogged_) log().error("prefs " + inQuotes(path_) + ": " + why);
    writeFailureLogged_ = true;
}

bool PrefsStore::flush() {
    if (!hasPending()) return true;
    if (!db_) {
        reportWriteFailure("not saved, the store has no file and keeps preferences in memory only");
        return false;
    }
    if (readOnly_) {
        reportWriteFailure("not saved, the file is read-only; the changes stay in memory");
        return false;
    }
    bool committed = false;
    if (std::string error = commitPending(committed); !error.empty()) {
        reportWriteFailure("could not save (" + error + "); the changes stay pending and the next flush retries");
        return false;
    }
    pending_.clear();
    clearAll_ = false;
    writeFailureLogged_ = false;
    if (committed && onFlush) onFlush();
    return true;
}

std::string PrefsStore::commitPending(bool& committed) {
    std::string error;
    int changes = 0;
    auto run = [&](sqlite3_stmt* stmt) {
        bool ok = sqlite3_step(stmt) == SQLITE_DONE;
        if (ok) changes += sqlite3_changes(db_);
        else error = sqlite3_errmsg(db_);
        sqlite3_reset(stmt);
        return ok;
    };
    auto fail = [&] {
        if (error.empty()) error = sqlite3_errmsg(db_);
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return error;
    };
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return sqlite3_errmsg(db_);
    // Under the write lock the file cannot change: read what others committed, so that
    // only real changes are written and the values kept here end up exact.
    long long version = 0;
    if (!readDataVersion(version)) return fail();
    if (version != fileVersion_) {
        if (!readRows(file_, error)) return fail();
        fileVersion_ = version;
    }
    Values after = clearAll_ ? Values{} : file_;
    if (clearAll_ && !run(eraseAll_)) return fail();
    for (const auto& [key, value] : pending_) {
        auto it = after.find(key);
        if (value && it != after.end() && it->second == *value) continue;   // the file holds it already
        sqlite3_stmt* stmt = value ? upsert_ : erase_;
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (value) sqlite3_bind_int(stmt, 2, *value);
        if (!run(stmt)) return fail();
        if (value) after.insert_or_assign(key, *value);
        else if (it != after.end()) after.erase(it);
    }
    if (changes == 0) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        committed = false;
        return {};
    }
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
    file_ = std::move(after);
    committed = true;
    return {};
}

}  // namespace engine
