// engine/prefs/prefs_store.h
// The preferences store: 32-bit integers under string keys, kept in a SQLite file.
// Writes wait in memory until flush(), which commits them all in one transaction.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// Usage contract:
// - Reads see pending writes at once; the file sees them only after flush(). The
//   destructor flushes, so a clean shutdown keeps everything.
// - A flush is atomic: a crash at any moment leaves the file with the state of the last
//   completed flush or of the one in progress, never a mix of the two.
// - A file that cannot be read as a preferences store (not SQLite, corrupt, another
//   schema, a value that is not a 32-bit integer) is reported with one error line,
//   moved aside to `PATH.corrupt-N` (first free N) and replaced by an empty store.
//   When no file can be created at all the store keeps working in memory only.
// - One store per file per process; the values are read once, when it opens. Not
//   thread-safe: the game uses it from its main thread.
class PrefsStore {
public:
    explicit PrefsStore(std::string path);
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    int getInt(std::string_view key, int def = 0) const;
    bool hasKey(std::string_view key) const;
    // A write that changes nothing (same value, deleting a missing key) is not pending.
    void setInt(std::string_view key, int value);
    void deleteKey(std::string_view key);
    void deleteAll();

    // Commits every pending change in one transaction. Does nothing, and does not touch
    // the file, when nothing is pending. On failure the changes stay pending (a later
    // flush retries) and one error line is logged until a flush succeeds again.
    // Returns false only when pending changes could not be written.
    bool flush();
    bool hasPending() const { return clearAll_ || !dirty_.empty(); }

    const std::string& path() const { return path_; }
    // False when the store could not open or create its file and keeps values in memory.
    bool persistent() const { return db_ != nullptr; }
    // Current values, pending ones included; for state dumps.
    std::map<std::string, int> all() const;

    // Called after each flush that committed something (also the destructor's flush;
    // clear it first if what it refers to dies before the store).
    std::function<void()> onFlush;

private:
    // Each returns what went wrong, or an empty string on success.
    std::string openFile();
    std::string checkAndLoad();
    std::string readProblem();   // why SQLite could not read the file; sets notTheFile_
    std::string moveAside(std::string& aside);   // aside: where the file went
    std::string commitPending();
    void close();

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    sqlite3_stmt* eraseAll_ = nullptr;

    std::map<std::string, int, std::less<>> values_;   // as the game sees them
    std::set<std::string, std::less<>> dirty_;         // keys changed since the last flush
    bool clearAll_ = false;                            // deleteAll() since the last flush
    bool failureLogged_ = false;
    bool notTheFile_ = false;   // the last open failed for a reason outside the file (a lock, a full disk)
};

}  // namespace engine
