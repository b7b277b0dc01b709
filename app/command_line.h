// app/command_line.h
// The `shipyard` command line (docs/command-line.md): the options with their defaults, the
// help that shows them, --version, and the `edit` and `check` subcommands. Every mistake is
// one line and exit status 2, as users of command-line tools expect.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace shipyard {

struct CommandLine {
    std::string content = "content";
    std::string prefsPath;   // empty: defaultPrefsPath()
    std::string sceneName;   // empty: build index 0
    std::string scriptFile, logFile, traceFile, dumpFile;
    std::string platform, bundleId, servicesFile, promoHost;
    std::string size = "1280x720";
    double fps = 60;
    double maxSeconds = 0;   // 0: no limit beyond the script (60 s headless without one)
    std::vector<std::string> snapshotEvery;   // SECONDS DIR, or empty
    std::string recordFile;
    int msaa = 4;                 // samples per pixel: 0, 2 or 4
    std::string vsync = "on";     // on or off
    bool headless = false, devBuild = false, verbose = false;
    bool inspect = false;   // the inspector open from the start
    long long seed = 1;
    std::vector<std::string> given;   // the options the command line gave ("--seed", ...)

    enum class Command { Run, Edit, Check };
    Command command = Command::Run;
    // A subcommand's own arguments, unparsed, with the top-level --content first when given.
    std::vector<std::string> subcommandArgs;
};

// What `shipyard --version` prints.
std::string versionLine();

// The preferences database used without --prefs: $XDG_DATA_HOME/shipyard/prefs.db, else
// ~/.local/share/shipyard/prefs.db, else one in the temporary folder.
std::string defaultPrefsPath();

// Parses argv into `line`. nullopt: go on and run. Otherwise the run ends with the status
// returned: 0 after --help or --version (printed on `out`), 2 after one line on `err`
// naming the bad argument.
std::optional<int> parseCommandLine(int argc, const char* const* argv, CommandLine& line, std::ostream& out,
                                    std::ostream& err);

// A script's `options` line: the run's options it gives where the command line gave none.
// False, with the reason, when they do not parse or name an option a script may not set.
bool applyScriptOptions(const std::vector<std::string>& options, CommandLine& line, std::string& error);

// The options a recording of this run carries, so its replay runs the same way: the seed,
// screen size and frame rate always, the start scene, platform, bundle id, services file,
// promotion host and development build where given.
std::vector<std::string> replayOptions(const CommandLine& line);

}  // namespace shipyard
