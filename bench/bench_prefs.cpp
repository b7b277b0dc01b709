// bench/bench_prefs.cpp
// The preferences store: a held write, and a flush of 8 keys beside the same 8 upserts
// done with raw SQLite in one transaction (same journal and sync settings), reported
// as a ratio at the end.
#include "engine/prefs/prefs_store.h"

#include <benchmark/benchmark.h>

#include "bench/ratio_reporter.h"
#include <sqlite3.h>
#include <stdlib.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;

const std::array<std::string, 8> kKeys = {"level", "levelUnlock", "sound", "music",
                                          "coins", "adsRemoved", "tutorialDone", "lastVehicle"};

// A fresh directory per benchmark, removed afterwards.
struct TempDir {
    fs::path dir;
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "shipyard-bench-prefs-XXXXXX").string();
        if (mkdtemp(tmpl.data())) dir = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string file() const { return (dir / "prefs.db").string(); }
};

void BM_PrefsSetInt(benchmark::State& state) {
    TempDir tmp;
    engine::PrefsStore store(tmp.file());
    for (const auto& key : kKeys) store.setInt(key, 0);
    int value = 0;
    for (auto _ : state) {
        ++value;
        store.setInt(kKeys[static_cast<size_t>(value) % kKeys.size()], value);
    }
    benchmark::DoNotOptimize(store.getInt(kKeys[0]));
}
BENCHMARK(BM_PrefsSetInt);

void BM_PrefsFlush8_Ours(benchmark::State& state) {
    TempDir tmp;
    engine::PrefsStore store(tmp.file());
    int value = 0;
    for (auto _ : state) {
        ++value;
        for (const auto& key : kKeys) store.setInt(key, value);
        if (!store.flush()) state.SkipWithError("flush failed");
    }
}
BENCHMARK(BM_PrefsFlush8_Ours);

void BM_PrefsFlush8_Peer(benchmark::State& state) {
    TempDir tmp;
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    bool ok = sqlite3_open(tmp.file().c_str(), &db) == SQLITE_OK &&
              sqlite3_exec(db,
                           "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;"
                           "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID",
                           nullptr, nullptr, nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(db,
                                 "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
                                 "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                                 -1, &upsert, nullptr) == SQLITE_OK;
    if (!ok) state.SkipWithError(sqlite3_errmsg(db));
    int value = 0;
    while (ok && state.KeepRunning()) {
        ++value;
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (const auto& key : kKeys) {
            sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            sqlite3_bind_int(upsert, 2, value);
            sqlite3_step(upsert);
            sqlite3_reset(upsert);
        }
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) state.SkipWithError("commit failed");
    }
    sqlite3_finalize(upsert);
    sqlite3_close(db);
}
BENCHMARK(BM_PrefsFlush8_Peer);

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithRatios(argc, argv,
                                {{"flush of 8 keys / raw SQLite 8 upserts", "BM_PrefsFlush8_Ours", "BM_PrefsFlush8_Peer"}});
}
