// bench/bench_prefs.cpp
// The game's durable progress save beside the least a durable save of the same data costs:
//  - ours: game::Preferences::Save, as the game calls it at the end of a level: 8 keys set in
//    the world's preferences store and a flush, one SQLite transaction committed and synced
//    (WAL, synchronous=FULL); one of the values changes each time, so every flush writes;
//  - the peer: the same 8 keys and values as text, one write at the start of a file and an
//    fsync of it.
// Also a held write alone, for scale.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <string>

#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "game/shell/preferences.h"

#include "bench/ratio_reporter.h"
#include "bench/temp_dir.h"

namespace {

void BM_PrefsSetInt(benchmark::State& state) {
    bench::TempDir tmp("prefs");
    engine::PrefsStore store(tmp.file("prefs.db"));
    int value = 0;
    for (auto _ : state) store.setInt("score", ++value);
    benchmark::DoNotOptimize(store.getInt("score"));
}
BENCHMARK(BM_PrefsSetInt);

void BM_PrefsFlush8_Ours(benchmark::State& state) {
    bench::TempDir tmp("prefs");
    engine::World world;
    world.service<engine::Prefs>().open(tmp.file("prefs.db"));
    auto record = game::Preferences::Instance();
    record->Save();   // the file and its rows exist, as after the first level
    for (auto _ : state) record->setScore(record->Score() + 1);   // sets and saves
    if (!world.service<engine::Prefs>().store().persistent()) state.SkipWithError("the store has no file");
    if (world.service<engine::Prefs>().store().hasPending()) state.SkipWithError("a save did not reach the file");
}
BENCHMARK(BM_PrefsFlush8_Ours)->UseRealTime();

void BM_PrefsFlush8_Peer(benchmark::State& state) {
    bench::TempDir tmp("prefs");
    const int fd = ::open(tmp.file("progress.txt").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) state.SkipWithError("cannot create the file");
    std::array<int, 8> values{3, 4, 0, 1, 1, 1, 0, 0};
    std::string text;
    for (auto _ : state) {
        ++values[2];
        text.clear();
        const char* keys[] = {"level", "levelUnlock", "score", "rateUs", "control", "swordSelected", "sword1Unlock", "sword2Unlock"};
        for (std::size_t i = 0; i < values.size(); ++i) {
            text += keys[i];
            text += ' ';
            text += std::to_string(values[i]);
            text += '\n';
        }
        if (::pwrite(fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size()) || ::fsync(fd) != 0)
            state.SkipWithError("write failed");
    }
    ::close(fd);
}
BENCHMARK(BM_PrefsFlush8_Peer)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithRatios(argc, argv, {{"progress save of 8 keys / one write and fsync", "BM_PrefsFlush8_Ours", "BM_PrefsFlush8_Peer"}});
}
