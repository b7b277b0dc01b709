// app/command_line.cpp
#include "app/command_line.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <cstdlib>
#include <filesystem>

#include <CLI/CLI.hpp>

#include "app/script.h"

#ifndef SHIPYARD_VERSION
// Stands in when the build does not define the version on the compiler's command line.
#define SHIPYARD_VERSION "unknown"
#endif

namespace shipyard {
namespace {

// A subcommand's usage line and the list of its arguments, in place of CLI11's
// "[OPTIONS]": the subcommands parse their own arguments.
class SubcommandHelp : public CLI::Formatter {
public:
    SubcommandHelp(std::string usage, std::string arguments) : usage_(std::move(usage)), arguments_(std::move(arguments)) {}
    // CLI11 calls these two overrides while it puts the help text together. Both ignore the app
    // they are given and return the fixed strings, because the subcommand has no options
    // registered that could be listed.
    std::string make_usage(const CLI::App*, std::string) const override { return "Usage: " + usage_ + "\n"; }
    std::string make_footer(const CLI::App*) const override { return arguments_ + "\n"; }

private:
    std::string usage_, arguments_;
};

constexpr const char* kEditArguments =
    "Arguments:\n"
    "  --content DIR      content folder the scene's template paths are read from\n"
    "                     (default: the folder above the file's scenes/ or templates/, else content)\n"
    "  SCENEFILE          the scene or template file to change, e.g. content/scenes/Gameplay.json\n"
    "  PATH               the object, /Root/Child from the file's roots\n"
    "  OPERATION          an authoring operation of a component on that object (docs/components/tools.md)\n"
    "  ARG                its argument, if it takes one, as JSON: a number, a \"string\" in quotes, true or false\n"
    "\n"
    "The file is written back in the same format only when the operation changed it; any\n"
    "error leaves it untouched and ends with one line and exit status 2.";

// Written by hand, since CLI11 does not know these arguments: runCheck parses them. A change there
// has to be repeated here, in the usage string given to the formatter below and in runCheck's own
// usage line.
constexpr const char* kCheckArguments =
    "Arguments:\n"
    "  --content DIR      content folder whose build list, scenes and templates are checked (default: content)\n"
    "  --size WxH         screen size the layout is checked at (default: 1280x720)\n"
    "\n"
    "Prints one line for each finding and a line of totals; exit status 2 when anything was found.";

// The extra %c makes "1280x720" convert two items and "1280x720p" three, so trailing text is
// refused. On false, width and height may already have been overwritten.
bool parseSize(const std::string& text, int& width, int& height) {
    char rest = 0;
    return std::sscanf(text.c_str(), "%dx%d%c", &width, &height, &rest) == 2 && width > 0 && height > 0;
}

}  // namespace

std::string versionLine() { return std::string("shipyard ") + SHIPYARD_VERSION; }

// Takes XDG_DATA_HOME first, then HOME, then the temporary folder; a variable that is set but
// empty counts as unset. HOME=/h alone gives /h/.local/share/shipyard/prefs.db. The path is only
// put together here, no folder is created.
std::string defaultPrefsPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    std::filesystem::path base = xdg && *xdg ? std::filesystem::path(xdg)
                                 : home && *home ? std::filesystem::path(home) / ".local" / "share"
                                                 : std::filesystem::temp_directory_path();
    return (base / "shipyard" / "prefs.db").string();
}

// An empty result means carry on with `line`; a value is the exit status to end with, also after
// --help and --version. In that case `line` may be partly filled and should not be used.
std::optional<int> parseCommandLine(int argc, const char* const* argv, CommandLine& line, std::ostream& out,
                                    std::ostream& err) {
    CLI::App cli{"Shipyard: a 3D mission game. Runs headless or in a window.", "shipyard"};
    // Has to come before the options are added, because each one copies these defaults when it is
    // created. It makes the help show the values `line` starts with.
    cli.option_defaults()->always_capture_default();
    cli.set_version_flag("--version", versionLine(), "print the version and exit");
    cli.add_option("--content", line.content, "content folder (build list, scenes, assets)")->type_name("DIR");
    cli.add_option("--prefs", line.prefsPath, "preferences database file (default: " + defaultPrefsPath() + ")")
        ->type_name("FILE");
    cli.add_option("--scene", line.sceneName, "scene to start at (default: build index 0)")->type_name("NAME");
    cli.add_flag("--headless", line.headless, "run without a window (also the case where no display exists)");
    // The range is already in the text, so the validator's own description is blanked to keep it
    // from appearing twice in the help. The other checks below do the same.
    cli.add_option("--fps", line.fps, "frames per second, 1 to 1000: simulated when headless, at most this in a window")
        ->type_name("N")
        ->check(CLI::Range(1.0, 1000.0).description(""));
    // The validator returns an empty string to accept and the message to refuse. The option stays
    // the text that was typed; the parsed numbers are dropped.
    cli.add_option("--size", line.size, "screen size the UI is laid out for")
        ->type_name("WxH")
        ->check(CLI::Validator(
            [](std::string& v) {
                int w = 0, h = 0;
                return parseSize(v, w, h) ? std::string() : "must look like 1280x720, got \"" + v + "\"";
            },
            "", ""));
    cli.add_option("--msaa", line.msaa, "samples per pixel for smooth edges, in the window and in pictures alike: 0, 2 or 4")
        ->type_name("N")
        ->check(CLI::IsMember({0, 2, 4}).description(""));
    cli.add_option("--vsync", line.vsync, "on: a window's frames wait for the display; off: as fast as --fps allows")
        ->type_name("on|off")
        ->check(CLI::IsMember({"on", "off"}).description(""));
    cli.add_option("--script", line.scriptFile, "scripted input, one command a line")->type_name("FILE");
    cli.add_option("--log", line.logFile, "write every debug-log line to FILE")->type_name("FILE");
    cli.add_option("--trace", line.traceFile, "write JSON Lines of platform calls to FILE")->type_name("FILE");
    cli.add_option("--dump", line.dumpFile, "write JSON of the world at the end to FILE")->type_name("FILE");
    cli.add_option("--snapshot-every", line.snapshotEvery, "write DIR/frame-NNNNNN.png every SECONDS of unscaled time")
        ->expected(2)
        ->type_name("SECONDS DIR")
        ->default_str("");   // none: no pictures
    cli.add_option("--max-seconds", line.maxSeconds,
                   "end after S seconds of unscaled time (0: at the script's end; 60 headless without a script)")
        ->type_name("S")
        ->check(CLI::NonNegativeNumber.description(""));
    cli.add_option("--platform", line.platform, "android, ios or other (default: the build list's)")
        ->type_name("NAME")
        ->check(CLI::IsMember({"android", "ios", "other"}).description(""));
    cli.add_option("--bundle-id", line.bundleId, "the app's package identifier (default: the build list's)")
        ->type_name("ID");
    cli.add_flag("--dev-build", line.devBuild, "a development build (test ad units)");
    cli.add_option("--services", line.servicesFile, "JSON settings of the stand-in outside services")->type_name("FILE");
    cli.add_option("--promo-host", line.promoHost, "the promotion host URL (default: content/promo served locally)")
        ->type_name("URL");
    cli.add_option("--seed", line.seed, "seed of the random draws")->type_name("N");
    cli.add_flag("--verbose", line.verbose, "print the debug log and scene changes as they happen");
    cli.add_flag("--inspect", line.inspect, "start with the inspector open over the game (F1 opens and closes it); needs a window");
    cli.add_option("--record", line.recordFile, "write the session to FILE as a script that replays it")->type_name("FILE");

    auto* edit = cli.add_subcommand("edit", "run one authoring operation on a scene file");
    // Leaves the words after "edit" unparsed and collects them in remaining(). The same setting on
    // "check" lets its --size reach runCheck instead of being taken for the --size of a run.
    edit->prefix_command();
    edit->formatter(std::make_shared<SubcommandHelp>("shipyard edit [--content DIR] SCENEFILE PATH OPERATION [ARG]",
                                                     kEditArguments));
    auto* check = cli.add_subcommand("check", "look through the build's scenes and templates for mistakes");
    check->prefix_command();
    check->formatter(std::make_shared<SubcommandHelp>("shipyard check [--content DIR] [--size WxH]", kCheckArguments));

    // The help and version exceptions derive from ParseError in CLI11, so their handlers must stay
    // in front of it; otherwise --help would end as an error with status 2.
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e, out, err);
    } catch (const CLI::CallForAllHelp& e) {
        return cli.exit(e, out, err);
    } catch (const CLI::CallForVersion& e) {
        return cli.exit(e, out, err);
    } catch (const CLI::ParseError& e) {
        err << "shipyard: " << e.what() << " (shipyard --help lists the options)\n";
        return 2;
    }

    // Records which options were typed, which the values alone cannot tell: "--fps" given with its
    // default looks the same as no --fps. applyScriptOptions needs the difference.
    for (const CLI::Option* option : cli.get_options())
        if (option->count() > 0) line.given.push_back(option->get_name());
    if (!line.snapshotEvery.empty()) {
        char* end = nullptr;
        const double seconds = std::strtod(line.snapshotEvery[0].c_str(), &end);
        // Refuses text without a number, a number with something behind it such as "2s", and zero
        // or less. Written as !(seconds > 0), the test also refuses NaN, which seconds <= 0 would
        // let through.
        if (end == line.snapshotEvery[0].c_str() || *end || !(seconds > 0)) {
            err << "shipyard: --snapshot-every needs SECONDS > 0 and a folder, got \"" << line.snapshotEvery[0] << "\"\n";
            return 2;
        }
    }
    if (line.inspect && line.headless) {
        err << "shipyard: --inspect needs a window and cannot go with --headless\n";
        return 2;
    }
    for (auto [sub, command] : {std::pair{edit, CommandLine::Command::Edit}, std::pair{check, CommandLine::Command::Check}}) {
        if (!*sub) continue;
        line.command = command;
        line.subcommandArgs = sub->remaining();
        // A --content typed before the subcommand is passed on at the front, so that one typed
        // after it is read later and wins: "--content a check --content b" checks b.
        if (cli.count("--content")) line.subcommandArgs.insert(line.subcommandArgs.begin(), {"--content", line.content});
    }
    return std::nullopt;
}

// Parses a script's options with the ordinary parser into a separate CommandLine and then copies
// over the chosen ones. A failed parse returns before the first copy, so `line` stays as it was.
bool applyScriptOptions(const std::vector<std::string>& options, CommandLine& line, std::string& error) {
    if (options.empty()) return true;
    std::vector<std::string> words{"shipyard"};
    words.insert(words.end(), options.begin(), options.end());
    std::vector<const char*> argv;
    // The pointers lead into `words`, which must not change or go away before the parse is done.
    for (const std::string& w : words) argv.push_back(w.c_str());
    CommandLine scripted;
    std::ostringstream out, err;
    // Any returned status counts as failure, so --help in a script is refused too, as are the edit
    // and check subcommands. These print nothing on `err`, hence the substitute message.
    if (parseCommandLine(static_cast<int>(argv.size()), argv.data(), scripted, out, err) || scripted.command != CommandLine::Command::Run) {
        error = err.str().empty() ? "not options of a run" : err.str();
        // Takes off the 10 characters of "shipyard: " so the caller can put its own context in
        // front; the loop below drops the line end.
        if (error.rfind("shipyard: ", 0) == 0) error.erase(0, 10);
        while (!error.empty() && error.back() == '\n') error.pop_back();
        return false;
    }
    auto has = [](const std::vector<std::string>& names, const char* name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    // The command line has precedence over the script. With --seed 5 typed and "--seed 9 --fps 30"
    // in the script, the run gets seed 5 and 30 frames per second. Options without a take() line
    // below are parsed but not carried over.
    auto take = [&](const char* name, auto member) {
        if (has(scripted.given, name) && !has(line.given, name)) line.*member = scripted.*member;
    };
    take("--seed", &CommandLine::seed);
    take("--size", &CommandLine::size);
    take("--scene", &CommandLine::sceneName);
    take("--platform", &CommandLine::platform);
    take("--bundle-id", &CommandLine::bundleId);
    take("--dev-build", &CommandLine::devBuild);
    take("--services", &CommandLine::servicesFile);
    take("--promo-host", &CommandLine::promoHost);
    take("--fps", &CommandLine::fps);
    return true;
}

// Writes out the same nine options that applyScriptOptions takes over, so the two lists should be
// changed together. Seed, size and fps are written even at their defaults, which keeps a replay
// independent of later changes to those.
std::vector<std::string> replayOptions(const CommandLine& line) {
    std::vector<std::string> o = {"--seed", std::to_string(line.seed), "--size", line.size, "--fps", scriptNumber(line.fps)};
    for (const auto& [name, value] : {std::pair{"--scene", &line.sceneName}, std::pair{"--platform", &line.platform},
                                      std::pair{"--bundle-id", &line.bundleId}, std::pair{"--services", &line.servicesFile},
                                      std::pair{"--promo-host", &line.promoHost}})
        if (!value->empty()) o.insert(o.end(), {name, *value});
    if (line.devBuild) o.push_back("--dev-build");
    return o;
}

}  // namespace shipyard
