// app/script.h
// Scripted input: one command a line, '#' starts a comment (not inside quotes). An argument
// in double quotes may hold blanks (`axis "Mouse X" 4`); \" and \\ stand for " and \ there.
// The whole file is checked before the run starts; a bad line names its number.
//
// A recording (--record) is such a script too: set-up lines at its top (`options`, `prefs`,
// `date`), then each input with the frame it reached the game in (`at FRAME ...`) and the
// frame times the run used (`frame-time`, `frame-times`).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace shipyard {

struct ScriptCommand {
    enum class Kind {
        Wait, WaitScene, Frames, Click, Tap, Drag, Axis, Key, Pointer, Call, Place, Dump, Snapshot, CheckLayout, Quit,
        FrameTime, FrameTimes, Touch, Move, Focus, Reply, Build
    };
    Kind kind;
    int line = 0;
    std::optional<std::uint64_t> at;   // `at FRAME CMD`: runs once FRAME frames have passed
    double number = 0;          // wait seconds, wait-scene limit, frames, axis value, pointer index, tap x,
                                // drag seconds
    double y = 0, z = 0;        // tap y; place y, z (number holds x)
    double from[2] = {0, 0}, to[2] = {0, 0};   // drag; touch point (from) and movement (to)
    std::vector<double> times;  // frame-times
    int slot = 0;               // touch: the contact slot (0 the mouse, 1.. fingers)
    bool hasDelta = false;      // touch move: the movement was given
    bool pastAd = false;        // touch down: goes past a full-screen ad (a script's click did)
    std::optional<std::string> on;   // touch down: what it must land on (a path, "none" or "ad")
    std::string path;           // click, call, place target; dump/snapshot file; key/axis name; scene
    std::string type, op;       // call TYPE.OP
    std::string action;         // down | up | press; touch: down | move | up; focus: lost | gained
    std::optional<nlohmann::json> arg;   // call's argument
    bool optional = false;      // `try CMD`: a failure is logged and the script goes on
};

struct Script {
    std::vector<ScriptCommand> commands;

    // Set-up lines, only before the first command; the run applies them before its first scene.
    std::vector<std::string> options;   // `options --seed 7 ...`: command-line options (the command line wins)
    std::optional<std::map<std::string, int>> prefs;   // `prefs {"level": 2}`: the store starts with exactly these
    std::optional<std::string> date;    // `date 2026-12-25`: the device's date for the whole run
    // `as-recorded replies builds`: HTTP replies come when `reply N` says, background loads
    // build as `build N` says.
    bool holdReplies = false, buildsAsRecorded = false;
    bool timed = false;                 // frame-time or frame-times appear: `wait` counts time, not frames

    // Parses `text`; on the first bad line returns false with "script FILE:LINE: reason".
    static bool parse(const std::string& text, const std::string& file, Script& out, std::string& error);
};

// Writing script lines (recordings): a word in quotes where it must be, a number in its
// shortest form that reads back as the same value.
std::string scriptWord(const std::string& word);
std::string scriptNumber(double value);
std::string scriptNumber(float value);
// A call command as a line: `call PATH TYPE.OP [ARG]`.
std::string callLine(const ScriptCommand& call);

}  // namespace shipyard
