// fuzz/fuzz_scene_loader.cpp
// Scene files as the game plays them: any bytes, loaded through the scene manager as the
// first scene of a content folder whose templates and assets are the real ones, so the
// components get Awake/OnEnable, Start and a few seconds of frames with whatever field
// values the file gives them. Headless and offline: every HTTP request goes to a proxy on
// a closed loopback port and is refused at once, links are only traced, the preferences
// store is in memory.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "ads/promo/cross_promo.h"
#include "ads/promo/morva_server_ads.h"
#include "ads/promo/promo_icon2.h"
#include "app/register_types.h"
#include "engine/core/settings.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/scene/scene_manager.h"
#include "game/shell/dont_destroy_on_load.h"
#include "game/shell/stay_awake.h"

namespace {

namespace fs = std::filesystem;

fs::path content;

constexpr const char* kNowhere = "http://127.0.0.1:9";   // the discard port: nothing listens

// Memory-backed where there is one: each input is a file write, which a disk would make
// the slowest part of the run.
fs::path scratchDir() {
    std::error_code ec;
    return fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
}

// A fuzzed scene sets its own feed and picture URLs; libcurl sends every one of them to
// this proxy, so no name is looked up and nothing leaves the machine.
void refuseEveryRequest() {
    for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        ::setenv(name, kNowhere, 1);
    ::unsetenv("no_proxy");
    ::unsetenv("NO_PROXY");
}

// Class-wide state lives for the process; each input must start as a fresh run would.
// (The class-wide instances are references, which die with the world.)
void resetRunState() {
    ads::CrossPromo::pickGame = 0;
    ads::PromoIcon2::pickGame = 0;
    ads::MorvaServerAds::pickGame = 0;
    game::DontDestroyOnLoad::resetForTests();
    game::StayAwake::resetForTests();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::log().setStderrFallback(false);
    refuseEveryRequest();
    shipyard::registerAllTypes();
    content = scratchDir() / ("shipyard-fuzz-scene-" + std::to_string(::getpid()));
    fs::create_directories(content / "scenes");
    std::error_code ec;
    for (const char* shared : {"templates", "audio", "ads", "promo"})
        fs::create_directory_symlink(fs::path(SHIPYARD_CONTENT_DIR) / shared, content / shared, ec);
    // The shipped settings, with the promotion host pointed nowhere and the fuzzed scene
    // as the only one in the build.
    nlohmann::json build = nlohmann::json::parse(std::ifstream(fs::path(SHIPYARD_CONTENT_DIR) / "build.json"));
    build["scenes"] = {"Fuzz"};
    build["settings"]["promoHost"] = kNowhere;
    std::ofstream(content / "build.json") << build.dump();
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(content, ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::ofstream(content / "scenes" / "Fuzz.json", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    resetRunState();
    {
        engine::World world;
        auto& scenes = world.service<engine::SceneManager>();
        if (!scenes.setContent(content)) __builtin_trap();   // our own build list must read
        world.service<engine::Settings>().values = scenes.buildList().settings;
        if (scenes.loadNow("Fuzz")) {
            // Start and the first frames at the game's rate, then long frames so that
            // waits of a few seconds (splash, task follow-ups, feed fetches) come due.
            for (int i = 0; i < 5; ++i) world.frame(1.0 / 60);
            for (int i = 0; i < 12; ++i) world.frame(engine::World::kMaxFrameTime);
        }
    }
    resetRunState();
    return 0;
}
