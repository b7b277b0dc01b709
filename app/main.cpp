// app/main.cpp
// The `shipyard` command: runs the game from a scene (build index 0 by default), in a window
// where a display exists or headless; plays a script; writes the log, trace, dump and
// snapshots. See docs/command-line.md.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>
#include <sstream>
#include <vector>

#include <CLI/CLI.hpp>

#include "ads/promo/local_promo_server.h"
#include "app/periodic_snapshots.h"
#include "app/check_command.h"
#include "app/edit_command.h"
#include "app/register_types.h"
#include "app/run_account.h"
#include "app/runner.h"
#include "app/runner_hooks.h"
#include "app/script.h"
#include "app/window_loop.h"
#include "engine/core/settings.h"
#include "engine/log/log.h"
#include "engine/log/trace.h"
#include "engine/net/http_client.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/ad_services_config.h"

namespace {

std::string defaultPrefsPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    std::filesystem::path base = xdg && *xdg ? std::filesystem::path(xdg)
                                 : home && *home ? std::filesystem::path(home) / ".local" / "share"
                                                 : std::filesystem::temp_directory_path();
    return (base / "shipyard" / "prefs.db").string();
}

int failLine(const std::string& why) {
    std::fprintf(stderr, "shipyard: %s\n", why.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Shipyard: a 3D mission game. Runs headless or in a window."};
    std::string content = "content", prefsPath, sceneName, scriptFile, logFile, traceFile, dumpFile;
    std::string platform, bundleId, servicesFile, promoHost, size = "1280x720";
    double fps = 60, maxSeconds = 0;
    std::vector<std::string> snapshotEvery;
    bool headless = false, devBuild = false, verbose = false;
    long long seed = 1;
    cli.add_option("--content", content, "content folder (build list, scenes, assets)");
    cli.add_option("--prefs", prefsPath, "preferences database file");
    cli.add_option("--scene", sceneName, "scene to start at (default: build index 0)");
    cli.add_flag("--headless", headless, "run without a window (also the case where no display exists)");
    cli.add_option("--fps", fps, "frames per second: simulated when headless, at most this in a window")
        ->check(CLI::Range(1.0, 1000.0));
    cli.add_option("--size", size, "screen size WxH");
    cli.add_option("--script", scriptFile, "scripted input, one command a line");
    cli.add_option("--log", logFile, "write every debug-log line to FILE");
    cli.add_option("--trace", traceFile, "write JSON Lines of platform calls to FILE");
    cli.add_option("--dump", dumpFile, "write JSON of the world at the end to FILE");
    cli.add_option("--snapshot-every", snapshotEvery, "write DIR/frame-NNNNNN.png every SECONDS of unscaled time")
        ->expected(2)
        ->type_name("SECONDS DIR");
    cli.add_option("--max-seconds", maxSeconds, "end after S seconds of unscaled time")->check(CLI::NonNegativeNumber);
    cli.add_option("--platform", platform, "android, ios or other")->check(CLI::IsMember({"android", "ios", "other"}));
    cli.add_option("--bundle-id", bundleId, "the app's package identifier");
    cli.add_flag("--dev-build", devBuild, "a development build (test ad units)");
    cli.add_option("--services", servicesFile, "JSON settings of the stand-in outside services");
    cli.add_option("--promo-host", promoHost, "the promotion host URL");
    cli.add_option("--seed", seed, "seed of the random draws");
    cli.add_flag("--verbose", verbose, "print the debug log and scene changes as they happen");
    auto* edit = cli.add_subcommand("edit", "run one authoring operation on a scene file: "
                                            "[--content DIR] SCENEFILE PATH OPERATION [ARG]");
    edit->prefix_command();
    auto* check = cli.add_subcommand("check", "look through the build's scenes and templates for mistakes: "
                                              "[--content DIR] [--size WxH]");
    check->prefix_command();
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e);
    }
    if (*edit) {
        std::vector<std::string> args = edit->remaining();
        if (cli.count("--content")) args.insert(args.begin(), {"--content", content});
        shipyard::registerAllTypes();
        return shipyard::runEdit(args, std::cerr);
    }
    if (*check) {
        std::vector<std::string> args = check->remaining();
        if (cli.count("--content")) args.insert(args.begin(), {"--content", content});
        shipyard::registerAllTypes();
        return shipyard::runCheck(args, std::cout, std::cerr);
    }

    int width = 0, height = 0;
    if (std::sscanf(size.c_str(), "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0)
        return failLine("--size must look like 1280x720, got \"" + size + "\"");
    double snapshotSeconds = 0;
    if (!snapshotEvery.empty()) {
        char* end = nullptr;
        snapshotSeconds = std::strtod(snapshotEvery[0].c_str(), &end);
        if (end == snapshotEvery[0].c_str() || *end || !(snapshotSeconds > 0))
            return failLine("--snapshot-every needs SECONDS > 0 and a folder, got \"" + snapshotEvery[0] + "\"");
    }

    shipyard::Script script;
    bool haveScript = !scriptFile.empty();
    if (haveScript) {
        std::ifstream in(scriptFile);
        if (!in) return failLine("cannot read script " + scriptFile);
        std::stringstream ss;
        ss << in.rdbuf();
        std::string error;
        if (!shipyard::Script::parse(ss.str(), scriptFile, script, error)) return failLine(error);
    }

    std::ofstream logOut;
    if (!logFile.empty()) {
        logOut.open(logFile, std::ios::trunc);
        if (!logOut) return failLine("cannot write log " + logFile);
    }
    int logSink = engine::log().addSink([&](const engine::LogLine& l) {
        if (logOut.is_open()) logOut << l.text << '\n' << std::flush;
        if (verbose) {
            const engine::World* w = engine::World::current();
            std::printf("[%.2fs] %s%s\n", w ? w->unscaledTime() : 0.0,
                        l.level == engine::LogLevel::Error ? "error: " : "", l.text.c_str());
        }
        else if (l.level == engine::LogLevel::Error) std::fprintf(stderr, "%s\n", l.text.c_str());
    });

    int status = 0;
    {
        shipyard::registerAllTypes();
        std::unique_ptr<ads::LocalPromoServer> promoServer;   // outlives the world and its requests
        engine::World world;
        auto& trace = world.service<engine::Trace>();
        trace.keepLines = false;
        if (!traceFile.empty() && !trace.openFile(traceFile)) return failLine("cannot write trace " + traceFile);
        if (verbose)
            trace.onLine = [](const nlohmann::json& l) {
                if (std::string line = shipyard::accountLine(l); !line.empty()) std::printf("%s\n", line.c_str());
            };
        auto& scenes = world.service<engine::SceneManager>();
        if (!scenes.setContent(content)) return failLine("cannot start: the build list in " + content + " is unusable");

        auto& settings = world.service<engine::Settings>();
        settings.values = scenes.buildList().settings;
        if (!platform.empty()) settings.values["platform"] = platform;
        if (!bundleId.empty()) settings.values["bundleId"] = bundleId;
        if (!promoHost.empty()) settings.values["promoHost"] = promoHost;
        if (!servicesFile.empty()) {
            std::string error;
            auto config = engine::AdServicesConfig::load(servicesFile, error);
            if (!config) return failLine(error);
            config->applyTo(world);
            settings.values["servicesFile"] = servicesFile;
        }
        if (devBuild) settings.values["devBuild"] = true;
        settings.values["seed"] = seed;
        settings.values["screenWidth"] = width;
        settings.values["screenHeight"] = height;

        // Without --promo-host the app serves content/promo/ itself, so promotions work out of the box.
        if (promoHost.empty() && settings.getString("promoHost").empty()) {
            promoServer = std::make_unique<ads::LocalPromoServer>(std::filesystem::path(content) / "promo",
                                                                  settings.values.value("storeHosts", nlohmann::json::object()));
            if (promoServer->start()) settings.values["promoHost"] = promoServer->origin();   // else it logged why
        }

        auto& prefs = world.service<engine::Prefs>();
        prefs.open(prefsPath.empty() ? defaultPrefsPath() : prefsPath);

        // Opened before the first scene, so sounds that start with it are heard.
        std::unique_ptr<shipyard::WindowLoop> window;
        if (!headless) {
            std::string why;
            window = shipyard::WindowLoop::open(world, width, height, fps, why);
            if (!window) std::fprintf(stderr, "shipyard: %s; running headless\n", why.c_str());
        }
        std::unique_ptr<shipyard::PeriodicSnapshots> snapshots;
        if (snapshotSeconds > 0) {
            snapshots = std::make_unique<shipyard::PeriodicSnapshots>(world, snapshotSeconds, snapshotEvery[1], width, height);
            std::string error;
            if (!snapshots->prepare(error)) return failLine(error);
        }

        std::string first = sceneName;
        if (first.empty()) {
            if (scenes.buildList().scenes.empty()) return failLine("the build list names no scenes");
            first = scenes.buildList().scenes.front();
        }
        if (!scenes.loadNow(first)) return failLine("cannot load scene \"" + first + "\" (see the error lines above)");

        // Headless frames pass far faster than real time; network transfers must not fall behind.
        if (!window) world.service<engine::HttpClient>().setFrameWait(1.0 / fps);
        // On the wall clock a background load builds for a quarter of a 60 Hz frame at most;
        // headless it counts objects, so every run builds in the same frames.
        if (window) scenes.setBuildBudget({std::numeric_limits<int>::max(), 0.004});

        shipyard::RunOptions options;
        options.fps = fps;
        options.wallClock = window != nullptr;
        // Headless without a script, a run would never end by itself; a window ends when closed.
        options.maxSeconds = maxSeconds > 0 ? maxSeconds : (haveScript || window ? 0 : 60);
        shipyard::RunnerHooks hooks = shipyard::engineHooks(world);
        hooks.frame = [&] {
            if (window && !window->frame()) return false;
            if (!window) world.frame(1.0 / fps);
            if (snapshots) snapshots->afterFrame();
            return true;
        };
        if (window)
            hooks.snapshot = [&window](const std::string& file, std::string& error) { return window->snapshot(file, error); };
        hooks.prefs = [&prefs] {
            nlohmann::json j = nlohmann::json::object();
            for (auto& [k, v] : prefs.store().all()) j[k] = v;
            return j;
        };
        shipyard::Runner runner(world, options, hooks);
        status = runner.run(haveScript ? &script : nullptr, scriptFile);
        prefs.store().flush();
        if (verbose) {
            std::printf("[%.2fs] run ended after %llu frames (status %d); %zu objects in scene \"%s\"\n",
                        world.unscaledTime(), static_cast<unsigned long long>(world.frameCount()), status,
                        [&] { std::size_t n = 0; world.forEachObject([&](engine::SceneObject&) { ++n; }); return n; }(),
                        scenes.currentName().c_str());
        }
        if (!dumpFile.empty()) {
            std::string error;
            if (!runner.writeDump(dumpFile, error)) {
                std::fprintf(stderr, "shipyard: %s\n", error.c_str());
                status = status ? status : 1;
            }
        }
    }
    engine::log().removeSink(logSink);
    return status;
}
