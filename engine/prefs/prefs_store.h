// engine/prefs/prefs_store.h
// The preferences store: 32-bit integers under string keys, kept in a SQLite file that
// more than one copy of the game may share. Writes wait in memory until flush(), which
// commits them all in one transaction.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// Usage contract:
// - Reads see this store's pending writes at once; every other key reads what the file
//   holds now: before a read the store notices commits made by other connections (a
//   second copy of the game) and reads the file again. A value set here and not yet
//   flushed wins over the file's. The file sees pending writes only after flush(); the
//   destructor flushes, so a clean shutdown keeps everything.
// - A flush is one BEGIN IMMEDIATE transaction, waiting up to half a second for another
//   writer. It is atomic: a crash at any moment leaves the file with the state of the
//   last completed flush or of the one in progress, never a mix of the two.
// - The file is moved aside (to `PATH.corrupt-N`, first free N, with its journal files)
//   only when SQLite says it is not a database or is damaged, or when it holds another
//   schema; an empty store then starts in a fresh file. Any other failure at open (a
//   folder or other non-regular file at the path, no permission, a full disk, a lock
//   held elsewhere) leaves the file and its journals exactly as they are: one error line
//   says why and the store keeps values in memory only for this run. A file that opens
//   read-only is read as usual; changes stay pending in memory (said once).
// - A row whose value is not a 32-bit integer (or whose key is not text) loses that key
//   alone: it reads as missing, with one error line.
// - Not thread-safe: the game uses it from its main thread.
class PrefsStore {
public:
    explicit PrefsStore(std::string path);
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    int getInt(std::string_view key, int def = 0) const;
    bool hasKey(std::string_view key) const;
    void setInt(std::string_view key, int value);
    void deleteKey(std::string_view key);
    void deleteAll();

    // Commits every pending change in one transaction. Does nothing, and does not touch
    // the file, when nothing is pending; pending writes that match what the file already
    // holds commit nothing (and run no onFlush). On failure the changes stay pending (a
    // later flush retries) and one error line is logged until a flush succeeds again.
    // Returns false only when pending changes could not be written.
    bool flush();
    bool hasPending() const { return clearAll_ || !pending_.empty(); }

    const std::string& path() const { return path_; }
    // False when flushes cannot reach the file: the store keeps values in memory only, or
    // the file is read-only.
    bool persistent() const { return db_ != nullptr && !readOnly_; }
    // Current values, pending ones included; for state dumps.
    std::map<std::string, int> all() const;

    // Called after each flush that committed something (also the destructor's flush;
    // clear it first if what it refers to dies before the store).
    std::function<void()> onFlush;

private:
    struct Problem {
        std::string what;          // empty: no problem
        bool fileAtFault = false;  // not a database, damaged or another schema: move it aside
        explicit operator bool() const { return !what.empty(); }
    };
    using Values = std::map<std::string, int, std::less<>>;

    void start();   // opens the file, moves a bad one aside, or falls back to memory
    Problem openFile();
    Problem checkSchema();
    Problem createTable();
    Problem prepareStatements();
    Problem sqliteProblem(const std::string& doing) const;   // from the connection's last error
    std::string moveAside(std::string& aside);                // aside: where the file went
    std::string commitPending(bool& committed);
    void close();

    std::optional<int> lookup(std::string_view key) const;
    // Reads the file again when another connection committed since the last read.
    void refresh() const;
    bool readDataVersion(long long& version) const;
    bool readRows(Values& out, std::string& error) const;
    void reportWriteFailure(const std::string& why);

    std::string path_;
    sqlite3* db_ = nullptr;
    bool readOnly_ = false;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    sqlite3_stmt* eraseAll_ = nullptr;
    sqlite3_stmt* selectAll_ = nullptr;
    sqlite3_stmt* dataVersion_ = nullptr;

    // What the file held at the last read (good rows only), and SQLite's data_version then.
    mutable Values file_;
    mutable long long fileVersion_ = -1;
    // Changes since the last flush: a value to set, or nullopt to delete the key.
    std::map<std::string, std::optional<int>, std::less<>> pending_;
    bool clearAll_ = false;   // deleteAll() since the last flush; applied before pending_

    bool writeFailureLogged_ = false;
    mutable bool readFailureLogged_ = false;
    mutable std::set<std::string, std::less<>> badKeysLogged_;
};

}  // namespace engine
