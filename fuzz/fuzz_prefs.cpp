// fuzz/fuzz_prefs.cpp
// A preferences file of any content: opened (a bad one is moved aside and replaced), read,
// written and flushed, then opened again, which must find exactly what was flushed.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/log/log.h"
#include "engine/prefs/prefs_store.h"

namespace {

namespace fs = std::filesystem;

fs::path folder;

// Memory-backed where there is one: each input is a file write (and, for the store,
// synced commits), which a disk would make the slowest part of the run.
fs::path scratchDir() {
    std::error_code ec;
    return fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::log().setStderrFallback(false);
    folder = scratchDir() / ("shipyard-fuzz-prefs-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(folder, ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder);
    const std::string path = (folder / "prefs.db").string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    std::map<std::string, int> expected;
    {
        engine::PrefsStore store(path);
        (void)store.getInt("level", 1);
        store.setInt("levelUnlock", store.getInt("levelUnlock", 1) + 1);
        const bool flushed = store.flush();
        if (!store.persistent() || !flushed) return 0;
        expected = store.all();
    }
    engine::PrefsStore again(path);
    if (again.all() != expected) __builtin_trap();   // a completed flush is never lost
    return 0;
}
