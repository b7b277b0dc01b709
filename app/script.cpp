// app/script.cpp
#include "app/script.h"

#include <cctype>
#include <cmath>
#include <sstream>

namespace shipyard {
namespace {

struct Word {
    std::string text;
    std::size_t start;   // where it starts in the line
};

bool blank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Blank-separated words; a word in double quotes may hold blanks. False, with the reason,
// for an unclosed quote or a quoted word glued to more text.
bool words(const std::string& line, std::vector<Word>& out, std::string& error) {
    out.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && blank(line[i])) ++i;
        if (i >= line.size()) break;
        Word w{{}, i};
        if (line[i] == '"') {
            std::size_t j = i + 1;
            for (; j < line.size() && line[j] != '"'; ++j) {
                if (line[j] == '\\' && j + 1 < line.size() && (line[j + 1] == '"' || line[j + 1] == '\\')) ++j;
                w.text += line[j];
            }
            if (j >= line.size()) {
                error = "unclosed quote";
                return false;
            }
            i = j + 1;
            if (i < line.size() && !blank(line[i])) {
                error = "a quoted argument must end at a blank";
                return false;
            }
        } else {
            std::size_t j = i;
            while (j < line.size() && !blank(line[j])) ++j;
            w.text = line.substr(i, j - i);
            i = j;
        }
        out.push_back(std::move(w));
    }
    return true;
}

// The line from word `n` on, as written (a call's JSON argument keeps its quotes and blanks).
std::string restFrom(const std::string& line, const std::vector<Word>& w, std::size_t n) {
    if (n >= w.size()) return {};
    std::string rest = line.substr(w[n].start);
    while (!rest.empty() && blank(rest.back())) rest.pop_back();
    return rest;
}

bool number(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(out);
}

}  // namespace

bool Script::parse(const std::string& text, const std::string& file, Script& out, std::string& error) {
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    Script s;
    while (std::getline(in, raw)) {
        ++lineNo;
        if (auto hash = raw.find('#'); hash != std::string::npos) {
            // '#' inside a JSON string argument is kept: only a '#' outside quotes starts a comment.
            bool quoted = false;
            std::size_t cut = std::string::npos;
            for (std::size_t i = 0; i < raw.size(); ++i) {
                if (raw[i] == '"' && (i == 0 || raw[i - 1] != '\\')) quoted = !quoted;
                if (raw[i] == '#' && !quoted) { cut = i; break; }
            }
            if (cut != std::string::npos) raw = raw.substr(0, cut);
        }
        auto fail = [&](const std::string& why) {
            error = "script " + file + ":" + std::to_string(lineNo) + ": " + why;
            return false;
        };
        std::vector<Word> tokens;
        std::string why;
        if (!words(raw, tokens, why)) return fail(why);
        if (tokens.empty()) continue;
        const bool optional = tokens[0].text == "try" && tokens.size() > 1;
        if (optional) {
            // What follows `try` is a line of its own, so a call's argument counts from its words.
            raw = raw.substr(tokens[1].start);
            if (!words(raw, tokens, why)) return fail(why);
        }
        std::vector<std::string> w;
        for (const Word& word : tokens) w.push_back(word.text);
        ScriptCommand c{};
        c.line = lineNo;
        c.optional = optional;
        const std::string& cmd = w[0];
        std::size_t argc = w.size() - 1;
        auto need = [&](std::size_t n, const char* usage) { return argc == n ? true : fail(std::string("usage: ") + usage); };
        if (cmd == "wait") {
            if (!need(1, "wait SECONDS")) return false;
            if (!number(w[1], c.number) || c.number < 0) return fail("wait needs a number of seconds >= 0, got \"" + w[1] + "\"");
            c.kind = ScriptCommand::Kind::Wait;
        } else if (cmd == "wait-scene") {
            if (argc != 1 && argc != 2) return fail("usage: wait-scene NAME [SECONDS]");
            c.kind = ScriptCommand::Kind::WaitScene;
            c.path = w[1];
            c.number = 30;
            if (argc == 2 && (!number(w[2], c.number) || c.number <= 0))
                return fail("wait-scene needs a limit in seconds > 0, got \"" + w[2] + "\"");
        } else if (cmd == "frames") {
            if (!need(1, "frames N")) return false;
            if (!number(w[1], c.number) || c.number < 0 || c.number != std::floor(c.number))
                return fail("frames needs a whole number >= 0, got \"" + w[1] + "\"");
            c.kind = ScriptCommand::Kind::Frames;
        } else if (cmd == "click") {
            if (!need(1, "click PATH")) return false;
            c.kind = ScriptCommand::Kind::Click;
            c.path = w[1];
        } else if (cmd == "tap") {
            if (!need(2, "tap X Y")) return false;
            if (!number(w[1], c.number) || !number(w[2], c.y)) return fail("tap needs two numbers");
            c.kind = ScriptCommand::Kind::Tap;
        } else if (cmd == "drag") {
            if (!need(5, "drag X1 Y1 X2 Y2 SECONDS")) return false;
            if (!number(w[1], c.from[0]) || !number(w[2], c.from[1]) || !number(w[3], c.to[0]) || !number(w[4], c.to[1]))
                return fail("drag needs four numbers for its two points");
            if (!number(w[5], c.number) || c.number < 0) return fail("drag needs a number of seconds >= 0, got \"" + w[5] + "\"");
            c.kind = ScriptCommand::Kind::Drag;
        } else if (cmd == "axis") {
            if (!need(2, "axis NAME VALUE")) return false;
            if (!number(w[2], c.number)) return fail("axis needs a number, got \"" + w[2] + "\"");
            c.kind = ScriptCommand::Kind::Axis;
            c.path = w[1];
        } else if (cmd == "key" || cmd == "pointer") {
            if (!need(2, cmd == "key" ? "key NAME down|up|press" : "pointer N down|up|press")) return false;
            c.action = w[2];
            if (c.action != "down" && c.action != "up" && c.action != "press")
                return fail(cmd + " needs down, up or press, got \"" + c.action + "\"");
            if (cmd == "key") {
                c.kind = ScriptCommand::Kind::Key;
                c.path = w[1];
            } else {
                if (!number(w[1], c.number) || (c.number != 0 && c.number != 1))
                    return fail("pointer needs button 0 or 1, got \"" + w[1] + "\"");
                c.kind = ScriptCommand::Kind::Pointer;
            }
        } else if (cmd == "call") {
            if (argc < 2) return fail("usage: call PATH TYPE.OP [ARG]");
            c.kind = ScriptCommand::Kind::Call;
            c.path = w[1];
            auto dot = w[2].find('.');
            if (dot == std::string::npos || dot == 0 || dot + 1 == w[2].size())
                return fail("call needs TYPE.OP, got \"" + w[2] + "\"");
            c.type = w[2].substr(0, dot);
            c.op = w[2].substr(dot + 1);
            if (const std::string rest = restFrom(raw, tokens, 3); !rest.empty()) {
                try {
                    c.arg = nlohmann::json::parse(rest);
                } catch (const nlohmann::json::exception&) {   // out_of_range too: a number like 1e999
                    return fail("call's argument is not JSON: " + rest);
                }
                if (!(c.arg->is_number() || c.arg->is_string() || c.arg->is_boolean()))
                    return fail("call's argument must be a number, a string or true/false");
            }
        } else if (cmd == "place") {
            if (argc != 4) return fail("usage: place PATH X Y Z");
            if (!number(w[2], c.number) || !number(w[3], c.y) || !number(w[4], c.z)) return fail("place needs three numbers");
            c.kind = ScriptCommand::Kind::Place;
            c.path = w[1];
        } else if (cmd == "dump" || cmd == "snapshot") {
            if (!need(1, cmd == "dump" ? "dump FILE" : "snapshot FILE")) return false;
            c.kind = cmd == "dump" ? ScriptCommand::Kind::Dump : ScriptCommand::Kind::Snapshot;
            c.path = w[1];
        } else if (cmd == "check-layout") {
            if (!need(0, "check-layout")) return false;
            c.kind = ScriptCommand::Kind::CheckLayout;
        } else if (cmd == "quit") {
            if (!need(0, "quit")) return false;
            if (optional) return fail("quit cannot fail, so it takes no try");
            c.kind = ScriptCommand::Kind::Quit;
        } else {
            return fail("unknown command \"" + cmd + "\"");
        }
        s.commands.push_back(std::move(c));
    }
    out = std::move(s);
    return true;
}

}  // namespace shipyard
