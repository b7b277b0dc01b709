// app/script.h
// Scripted input: one command a line, '#' starts a comment (not inside quotes). An argument
// in double quotes may hold blanks (`axis "Mouse X" 4`); \" and \\ stand for " and \ there.
// The whole file is checked before the run starts; a bad line names its number.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace shipyard {

struct ScriptCommand {
    enum class Kind {
        Wait, WaitScene, Frames, Click, Tap, Drag, Axis, Key, Pointer, Call, Place, Dump, Snapshot, CheckLayout, Quit
    };
    Kind kind;
    int line = 0;
    double number = 0;          // wait seconds, wait-scene limit, frames, axis value, pointer index, tap x,
                                // drag seconds
    double y = 0, z = 0;        // tap y; place y, z (number holds x)
    double from[2] = {0, 0}, to[2] = {0, 0};   // drag
    std::string path;           // click, call, place target; dump/snapshot file; key/axis name; scene
    std::string type, op;       // call TYPE.OP
    std::string action;         // down | up | press
    std::optional<nlohmann::json> arg;   // call's argument
    bool optional = false;      // `try CMD`: a failure is logged and the script goes on
};

struct Script {
    std::vector<ScriptCommand> commands;

    // Parses `text`; on the first bad line returns false with "script FILE:LINE: reason".
    static bool parse(const std::string& text, const std::string& file, Script& out, std::string& error);
};

}  // namespace shipyard
