// fuzz/fuzz_scene_loader.cpp
// Scene files as the loader meets them: any bytes, written as a scene file of a content
// folder whose templates are the real ones, read and built into a fresh world with every
// game type registered, then thrown away.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/register_types.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/scene/scene_loader.h"

namespace {

namespace fs = std::filesystem;

fs::path content;

// Memory-backed where there is one: each input is a file write (and, for the store,
// synced commits), which a disk would make the slowest part of the run.
fs::path scratchDir() {
    std::error_code ec;
    return fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::log().setStderrFallback(false);
    shipyard::registerAllTypes();
    content = scratchDir() / ("shipyard-fuzz-scene-" + std::to_string(::getpid()));
    fs::create_directories(content / "scenes");
    std::error_code ec;
    fs::create_directory_symlink(fs::path(SHIPYARD_CONTENT_DIR) / "templates", content / "templates", ec);
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(content, ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::ofstream(content / "scenes" / "Fuzz.json", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    engine::World world;
    engine::SceneLoader loader(world, content);
    // Held, as a scene load builds it; activation belongs to the components themselves.
    loader.load("scenes/Fuzz.json", world.activeScene(), nullptr, false);
    return 0;
}
