// app/main.cpp
// The `shipyard` command: runs the game from a scene (build index 0 by default), in a window
// where a display exists or headless; plays a script; writes the log, trace, dump and
// snapshots. See docs/command-line.md.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>
#include <sstream>
#include <vector>

#include "ads/promo/local_promo_server.h"
#include "app/check_command.h"
#include "app/command_line.h"
#include "app/edit_command.h"
#include "app/periodic_snapshots.h"
#include "app/register_types.h"
#include "app/run_account.h"
#include "app/runner.h"
#include "app/runner_hooks.h"
#include "app/script.h"
#include "app/session_recorder.h"
#include "app/stop_signals.h"
#include "app/window_loop.h"
#include "game/shell/game_settings.h"
#include "engine/core/settings.h"
#include "engine/device/device.h"
#include "engine/log/log.h"
#include "engine/log/trace.h"
#include "engine/net/http_client.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/ad_services_config.h"
#include "engine/ui/screen.h"

namespace {

// Reasons often quote a file (a script line, a key of the services file): printable only.
int failLine(const std::string& why) {
    std::fprintf(stderr, "shipyard: %s\n", engine::escapedForLog(why, 2000, true).c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    shipyard::CommandLine args;
    if (auto status = shipyard::parseCommandLine(argc, argv, args, std::cout, std::cerr)) return *status;
    if (args.command != shipyard::CommandLine::Command::Run) {
        shipyard::registerAllTypes();
        if (args.command == shipyard::CommandLine::Command::Edit) return shipyard::runEdit(args.subcommandArgs, std::cerr);
        return shipyard::runCheck(args.subcommandArgs, std::cout, std::cerr);
    }
    // A pipe gets each line of the account as it happens, not a block at the end.
    if (args.verbose) std::setvbuf(stdout, nullptr, _IOLBF, 0);

    int width = 0, height = 0;
    std::sscanf(args.size.c_str(), "%dx%d", &width, &height);   // checked by the parser
    const double snapshotSeconds = args.snapshotEvery.empty() ? 0 : std::strtod(args.snapshotEvery[0].c_str(), nullptr);

    shipyard::Script script;
    bool haveScript = !args.scriptFile.empty();
    if (haveScript) {
        std::ifstream in(args.scriptFile);
        if (!in) return failLine("cannot read script " + args.scriptFile);
        std::stringstream ss;
        ss << in.rdbuf();
        std::string error;
        if (!shipyard::Script::parse(ss.str(), args.scriptFile, script, error)) return failLine(error);
        // A script's options (a recording's) shape the run where the command line does not.
        if (!shipyard::applyScriptOptions(script.options, args, error))
            return failLine("script " + args.scriptFile + ": options: " + error);
    }

    std::ofstream logOut;
    if (!args.logFile.empty()) {
        logOut.open(args.logFile, std::ios::trunc);
        if (!logOut) return failLine("cannot write log " + args.logFile);
    }
    int logSink = engine::log().addSink([&](const engine::LogLine& l) {
        if (logOut.is_open()) logOut << l.text << '\n' << std::flush;
        if (args.verbose) {
            const engine::World* w = engine::World::current();
            std::printf("[%.2fs] %s%s\n", w ? w->unscaledTime() : 0.0,
                        l.level == engine::LogLevel::Error     ? "error: "
                        : l.level == engine::LogLevel::Warning ? "warning: "
                                                               : "",
                        l.text.c_str());
        }
        // Errors and warnings (a sound device missing) reach the terminal; plain lines only the log.
        else if (l.level != engine::LogLevel::Info) std::fprintf(stderr, "%s\n", l.text.c_str());
    });

    shipyard::catchStopSignals();
    int status = 0;
    {
        shipyard::registerAllTypes();
        std::unique_ptr<ads::LocalPromoServer> promoServer;   // outlives the world and its requests
        engine::World world;
        auto& trace = world.service<engine::Trace>();
        trace.keepLines = false;
        if (!args.traceFile.empty() && !trace.openFile(args.traceFile)) return failLine("cannot write trace " + args.traceFile);
        if (args.verbose)
            trace.onLine = [](const nlohmann::json& l) {
                if (std::string line = shipyard::accountLine(l); !line.empty()) std::printf("%s\n", line.c_str());
            };
        auto& scenes = world.service<engine::SceneManager>();
        if (!scenes.setContent(args.content)) return failLine("cannot start: the build list in " + args.content + " is unusable");

        auto& settings = world.service<engine::Settings>();
        settings.values = scenes.buildList().settings;
        if (!args.platform.empty()) settings.values["platform"] = args.platform;
        if (!args.bundleId.empty()) settings.values["bundleId"] = args.bundleId;
        if (!args.promoHost.empty()) settings.values["promoHost"] = args.promoHost;
        if (!args.servicesFile.empty()) {
            std::string error;
            auto config = engine::AdServicesConfig::load(args.servicesFile, error);
            if (!config) return failLine(error);
            config->applyTo(world);
            settings.values["servicesFile"] = args.servicesFile;
        }
        if (args.devBuild) settings.values["devBuild"] = true;
        settings.values["seed"] = args.seed;
        settings.values["screenWidth"] = width;
        settings.values["screenHeight"] = height;
        settings.values["msaa"] = args.msaa;

        // Without --promo-host the app serves content/promo/ itself, so promotions work out of the box.
        if (args.promoHost.empty() && settings.getString("promoHost").empty()) {
            promoServer = std::make_unique<ads::LocalPromoServer>(std::filesystem::path(args.content) / "promo",
                                                                  settings.values.value("storeHosts", nlohmann::json::object()));
            // Reached by a name of its own, so the URLs the game keeps are the same in every run
            // (a recording replays to the same state) whatever port the server got.
            promoServer->setAddressedAs("http://promo.localhost");
            if (promoServer->start()) {   // else it logged why
                world.service<engine::HttpClient>().routeHost("promo.localhost:80", "127.0.0.1:" + std::to_string(promoServer->port()));
                settings.values["promoHost"] = "http://promo.localhost";
            }
        }

        auto& prefs = world.service<engine::Prefs>();
        const std::string prefsPath = args.prefsPath.empty() ? shipyard::defaultPrefsPath() : args.prefsPath;
        // A script that brings its own preferences (a recording) starts from exactly those; without
        // --prefs they live in memory only, so a replay never touches the player's own save.
        if (!script.prefs || !args.prefsPath.empty()) prefs.open(prefsPath);
        if (script.prefs) prefs.startWith(*script.prefs);
        if (script.date) {
            engine::LocalDate date;
            std::sscanf(script.date->c_str(), "%d-%d-%d", &date.year, &date.month, &date.day);
            world.service<engine::Device>().setClock([date] { return date; });
        }

        // Opened before the first scene, so sounds that start with it are heard.
        std::unique_ptr<shipyard::WindowLoop> window;
        if (!args.headless) {
            std::string why;
            window = shipyard::WindowLoop::open(world, {width, height, args.fps, args.vsync == "on", args.msaa, args.inspect, args.content}, why);
            // The inspector is drawn over the window: without one, --inspect cannot be had.
            if (!window && args.inspect) return failLine("--inspect needs a window: " + why);
            if (!window) std::fprintf(stderr, "shipyard: %s; running headless\n", why.c_str());
        }
        shipyard::RunnerHooks hooks = shipyard::engineHooks(world);
        std::unique_ptr<shipyard::PeriodicSnapshots> snapshots;
        if (snapshotSeconds > 0) {
            // At the screen size: off-screen, or with the window's context in a windowed run.
            shipyard::PeriodicSnapshots::Shoot shoot = hooks.snapshot;
            if (window)
                shoot = [&window, &world](const std::string& file, std::string& error) {
                    const glm::ivec2 size(world.service<engine::Screen>().size());
                    return window->picture(size.x, size.y, file, error);
                };
            snapshots = std::make_unique<shipyard::PeriodicSnapshots>(world, snapshotSeconds, args.snapshotEvery[1], shoot);
            std::string error;
            if (!snapshots->prepare(error)) return failLine(error);
        }

        // The recorder sees the session from before its first scene: the preferences that scene
        // finds. A window keeps the recent past for F12 even without --record.
        std::unique_ptr<shipyard::SessionRecorder> recorder;
        if (!args.recordFile.empty() || window) {
            recorder = std::make_unique<shipyard::SessionRecorder>(world, shipyard::RecordingSetup{shipyard::replayOptions(args), window != nullptr});
            std::string error;
            if (!args.recordFile.empty() && !recorder->open(args.recordFile, error)) return failLine(error);
            if (window) {
                const std::filesystem::path dir = std::filesystem::path(prefsPath).parent_path() / "recordings";
                window->onSaveRecording = [&recorder, dir] {
                    std::error_code ec;
                    std::filesystem::create_directories(dir, ec);
                    char stamp[32];
                    const std::time_t now = std::time(nullptr);
                    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
                    const std::string file = (dir / (std::string("recording-") + stamp + ".script")).string();
                    std::string why;
                    if (recorder->saveRecent(file, why)) engine::log().info("the last minute is saved as " + file);
                    else engine::log().error("F12: cannot save the last minute: " + why);
                };
            }
        }

        std::string first = args.sceneName;
        if (first.empty()) {
            if (scenes.buildList().scenes.empty()) return failLine("the build list names no scenes");
            first = scenes.buildList().scenes.front();
        }
        if (!scenes.loadNow(first)) return failLine("cannot load scene \"" + first + "\" (see the error lines above)");
        // The player's settings (volumes, mouse, full screen, the frame-rate readout) hold from the start.
        game::GameSettings::applyStored(world);

        // Headless frames pass far faster than real time; network transfers must not fall behind.
        if (!window) world.service<engine::HttpClient>().setFrameWait(1.0 / args.fps);
        // On the wall clock a background load builds for a quarter of a 60 Hz frame at most;
        // headless it counts objects, so every run builds in the same frames.
        if (window) scenes.setBuildBudget({std::numeric_limits<int>::max(), 0.004, 0});
        // A recording's replies and builds come in the frames it says.
        if (script.holdReplies) world.service<engine::HttpClient>().holdReplies();
        if (script.buildsAsRecorded) scenes.buildStepsAsRecorded();

        shipyard::RunOptions options;
        options.fps = args.fps;
        options.wallClock = window != nullptr;
        // Headless without a script, a run would never end by itself; a window ends when closed.
        options.maxSeconds = args.maxSeconds > 0 ? args.maxSeconds : (haveScript || window ? 0 : 60);
        if (window) hooks.frame = [&window] { return window->frame(); };
        if (snapshots) hooks.afterFrame = [&snapshots] { snapshots->afterFrame(); };
        if (window)
            hooks.snapshot = [&window](const std::string& file, std::string& error) { return window->snapshot(file, error); };
        hooks.prefs = [&prefs] {
            nlohmann::json j = nlohmann::json::object();
            for (auto& [k, v] : prefs.store().all()) j[k] = v;
            return j;
        };
        shipyard::Runner runner(world, options, hooks);
        if (recorder) runner.onDirectCommand = [&recorder](const std::string& line) { recorder->direct(line); };
        status = runner.run(haveScript ? &script : nullptr, args.scriptFile);
        prefs.store().flush();
        if (recorder) {
            std::string error;
            if (!recorder->finish(error)) {
                std::fprintf(stderr, "shipyard: %s\n", error.c_str());
                status = status ? status : 1;
            }
        }
        if (args.verbose) {
            std::printf("[%.2fs] run ended after %llu frames (status %d); %zu objects in scene \"%s\"\n",
                        world.unscaledTime(), static_cast<unsigned long long>(world.frameCount()), status,
                        [&] { std::size_t n = 0; world.forEachObject([&](engine::SceneObject&) { ++n; }); return n; }(),
                        scenes.currentName().c_str());
        }
        if (!args.dumpFile.empty()) {
            std::string error;
            if (!runner.writeDump(args.dumpFile, error)) {
                std::fprintf(stderr, "shipyard: %s\n", error.c_str());
                status = status ? status : 1;
            }
        }
        if (!trace.closeFile()) {
            std::fprintf(stderr, "shipyard: could not write the trace %s in full\n", args.traceFile.c_str());
            status = status ? status : 1;
        }
    }
    engine::log().removeSink(logSink);
    if (logOut.is_open()) {
        logOut.close();
        if (logOut.fail()) {
            std::fprintf(stderr, "shipyard: could not write the log %s in full\n", args.logFile.c_str());
            status = status ? status : 1;
        }
    }
    return status;
}
