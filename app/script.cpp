// app/script.cpp
#include "app/script.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cmath>
#include <sstream>

#include "engine/reflect/json_input.h"

namespace shipyard {
namespace {

// Turns the text of an input script into a checked list of commands, and writes words, numbers and
// call lines back as script text. A line has its comment cut off and is split into words, the `at`
// and `try` prefixes are peeled away, and the first word picks the branch that checks the
// arguments; `prefs` alone is read as JSON before the split. The raw line and its word list must
// stay in step, because a call's argument is read from the raw text by word position. Set-up lines
// fill fields of the script, other lines append one command, and the first bad line ends the
// parse.
struct Word {
    std::string text;
    std::size_t start;   // where it starts in the line
};

// The cast is needed because std::isspace is undefined for negative values, which a plain char can
// give for a byte above 127.
bool blank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Blank-separated words; a word in double quotes may hold blanks. False, with the reason,
// for an unclosed quote or a quoted word glued to more text.
bool words(const std::string& line, std::vector<Word>& out, std::string& error) {
    out.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && blank(line[i])) ++i;
        if (i >= line.size()) break;
        // For a quoted word the start is its opening quote, so restFrom hands on a complete JSON
        // string.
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
    // Cutting the original line, rather than joining the words, keeps inner blanks and escapes for
    // JSON. The end is trimmed because a removed comment leaves blanks behind: `2.5   # x` becomes
    // `2.5`.
    std::string rest = line.substr(w[n].start);
    while (!rest.empty() && blank(rest.back())) rest.pop_back();
    return rest;
}

// A value the game holds as a float (points, movement, axis values): read as a float, so
// a recording's shortest float spelling comes back as exactly the float it was.
bool floatNumber(const std::string& s, double& out) {
    // On empty text strtof leaves `end` at the start, which is also start plus size, so the test
    // below would accept it as 0.
    if (s.empty()) return false;
    char* end = nullptr;
    // Reading straight to float rounds once; going through a double could round twice and end on a
    // neighbouring float. 1e39 overflows to infinity and fails the finite test.
    const float f = std::strtof(s.c_str(), &end);
    out = f;
    return end == s.c_str() + s.size() && std::isfinite(f);
}

// The longest wait and the most frames a script may ask for: far beyond any run, and small
// enough that a wait in frames (seconds times at most 1000 frames a second) and a count of
// frames stay exact whole numbers of a 64-bit counter. 1e9 s is about 31 years.
constexpr double kMaxSeconds = 1e9;
constexpr double kMaxFrames = 1e12;
// Positions, points and axis values become single-precision floats.
constexpr double kMaxMagnitude = 3.4e38;

// A number of at most `limit` either way; "1e300" is a number, but none a command can use.
bool number(const std::string& s, double& out, double limit = kMaxMagnitude) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    // The whole text must be consumed, so `4x` fails. `out` is written even on failure, so a
    // caller may use it only after true.
    return end == s.c_str() + s.size() && std::isfinite(out) && std::abs(out) <= limit;
}

// Options a script may carry: those that change what the run does, not where its files go.
constexpr const char* kScriptOptions[] = {"--seed", "--size", "--scene", "--platform", "--bundle-id",
                                          "--dev-build", "--services", "--promo-host", "--fps"};

// The bound of 9.0e15 lies below 2^53 (about 9.007e15), where a double holds each integer exactly,
// so a later cast to a 64-bit integer loses nothing. The value is tested, not the spelling: 1e3
// passes as 1000.
bool wholeNumber(const std::string& s, double& out) { return number(s, out) && out >= 0 && out == std::floor(out) && out < 9.0e15; }

// The fourth conversion is there to fail: sscanf returns 3 only when nothing follows the day. The
// length of 10 then demands zero padding, so 2026-1-5 (8 characters) is refused, while 2026-13-01
// scans well and falls to the month range.
bool isDate(const std::string& s) {
    int y = 0, m = 0, d = 0;
    char tail = 0;
    return std::sscanf(s.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) == 3 && s.size() == 10 && y >= 1 && m >= 1 &&
           m <= 12 && d >= 1 && d <= 31;
}

}  // namespace

// Works on a local Script and moves it into `out` only at the end, so a failed parse leaves `out`
// as it was; `error` is written only on failure. Empty text gives an empty script and true.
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
            // A quote right after a backslash does not flip the state. In `Say "a # b"   # note`
            // the first '#' is met inside quotes and passed over, so the cut falls at the second.
            for (std::size_t i = 0; i < raw.size(); ++i) {
                if (raw[i] == '"' && (i == 0 || raw[i - 1] != '\\')) quoted = !quoted;
                if (raw[i] == '#' && !quoted) { cut = i; break; }
            }
            if (cut != std::string::npos) raw = raw.substr(0, cut);
        }
        // Returns false itself, so a caller can write `return fail(...)`. On the third line of a
        // file named t the message starts with `script t:3: `.
        auto fail = [&](const std::string& why) {
            error = "script " + file + ":" + std::to_string(lineNo) + ": " + why;
            return false;
        };
        std::vector<Word> tokens;
        std::string why;
        // `prefs` takes the rest of its line as JSON, which the word splitter would not read.
        if (const auto start = raw.find_first_not_of(" \t"); start != std::string::npos && raw.compare(start, 6, "prefs ") == 0) {
            // This branch ends in `continue` and does not reach the shared set-up check further
            // down, so it tests the order itself.
            if (!s.commands.empty()) return fail("prefs is a set-up line: it must come before the first command");
            // What counts is that the optional is set, not what it holds: after `prefs {}` a
            // second prefs line is still refused.
            if (s.prefs) return fail("prefs is given twice");
            const std::string rest = raw.substr(start + 6);
            nlohmann::json j;
            try {
                j = nlohmann::json::parse(rest);
            } catch (const nlohmann::json::exception&) {
                return fail("prefs needs a JSON object of whole numbers, got: " + rest.substr(0, 60));
            }
            if (!j.is_object()) return fail("prefs needs a JSON object of whole numbers");
            std::map<std::string, int> values;
            for (auto& [k, v] : j.items()) {
                // The type is tested first, because reading a string as an integer would throw
                // outside the try above. 1.5 fails on its type; 4294967296 fails on the range,
                // whose top is 2147483647. The value is read at 64 bits so that it can be compared
                // before it is narrowed.
                if (!v.is_number_integer() || v.get<std::int64_t>() < INT32_MIN || v.get<std::int64_t>() > INT32_MAX)
                    return fail("prefs: \"" + k + "\" needs a whole number that fits 32 bits");
                values[k] = v.get<int>();
            }
            s.prefs = std::move(values);
            continue;
        }
        if (!words(raw, tokens, why)) return fail(why);
        if (tokens.empty()) continue;
        // The braces also give `kind` a value, as it has no default of its own. That value is
        // Wait, the first enumerator, so each command branch must set its own kind.
        ScriptCommand c{};
        c.line = lineNo;
        // Prefixes: `at FRAME` first, then `try`; what follows is a line of its own, so a
        // call's argument counts from its words.
        auto dropPrefix = [&](std::size_t n) {
            // The offset is used before words() refills the vector, and line and words change
            // together, so later offsets fit the shortened line. `at 4 try click /A` becomes `try
            // click /A`, then `click /A`.
            raw = raw.substr(tokens[n].start);
            return words(raw, tokens, why);
        };
        if (tokens[0].text == "at") {
            double frame = 0;
            // Three words also guarantee that dropping the first two leaves a command to look at.
            if (tokens.size() < 3) return fail("usage: at FRAME COMMAND");
            if (!wholeNumber(tokens[1].text, frame)) return fail("at needs a frame number >= 0, got \"" + tokens[1].text + "\"");
            c.at = static_cast<std::uint64_t>(frame);
            if (!dropPrefix(2)) return fail(why);
        }
        // A lone `try` is no prefix and ends as an unknown command. So does `try at 3 quit`,
        // because `at` is looked for only before `try`.
        c.optional = tokens[0].text == "try" && tokens.size() > 1;
        if (c.optional && !dropPrefix(1)) return fail(why);
        std::vector<std::string> w;
        for (const Word& word : tokens) w.push_back(word.text);
        const std::string& cmd = w[0];
        std::size_t argc = w.size() - 1;
        // On a wrong count the message is already in `error`, which is why callers then return
        // plain false.
        auto need = [&](std::size_t n, const char* usage) { return argc == n ? true : fail(std::string("usage: ") + usage); };
        const bool setUp = cmd == "options" || cmd == "prefs" || cmd == "date" || cmd == "as-recorded";   // prefs: `at`/`try` before it
        if (setUp) {
            if (c.at || c.optional) return fail(cmd + " is a set-up line: it takes no at or try");
            // Set-up lines add no command, so the list stays empty across several of them in
            // whatever order; the first real command closes the set-up part.
            if (!s.commands.empty()) return fail(cmd + " is a set-up line: it must come before the first command");
        }
        if (cmd == "options") {
            for (std::size_t i = 1; i < w.size(); ++i) {
                // Covers both spellings: `--seed=3` gives `--seed`, and without an '=' find
                // returns npos, so the whole word is kept.
                const std::string name = w[i].substr(0, w[i].find('='));
                if (name.rfind("--", 0) != 0) continue;   // a value of the option before
                if (std::find_if(std::begin(kScriptOptions), std::end(kScriptOptions),
                                 [&](const char* o) { return name == o; }) == std::end(kScriptOptions))
                    return fail("options: a script may not set " + name +
                                " (it may set --seed, --size, --scene, --platform, --bundle-id, --dev-build, --services, "
                                "--promo-host, --fps)");
            }
            // Appended as written, so several options lines add up and a separate value stays its
            // own entry after its name.
            s.options.insert(s.options.end(), w.begin() + 1, w.end());
            continue;
        }
        if (cmd == "as-recorded") {
            if (argc == 0) return fail("usage: as-recorded replies|builds...");
            for (std::size_t i = 1; i < w.size(); ++i) {
                if (w[i] == "replies") s.holdReplies = true;
                else if (w[i] == "builds") s.buildsAsRecorded = true;
                else return fail("as-recorded takes replies and builds, got \"" + w[i] + "\"");
            }
            continue;
        }
        if (cmd == "date") {
            if (!need(1, "date YYYY-MM-DD")) return false;
            if (!isDate(w[1])) return fail("date needs YYYY-MM-DD, got \"" + w[1] + "\"");
            s.date = w[1];
            continue;
        }
        if (cmd == "wait") {
            if (!need(1, "wait SECONDS")) return false;
            if (!number(w[1], c.number, kMaxSeconds) || c.number < 0)
                return fail("wait needs a number of seconds >= 0 and at most 1e9, got \"" + w[1] + "\"");
            c.kind = ScriptCommand::Kind::Wait;
        } else if (cmd == "wait-scene") {
            if (argc != 1 && argc != 2) return fail("usage: wait-scene NAME [SECONDS]");
            c.kind = ScriptCommand::Kind::WaitScene;
            c.path = w[1];
            // Set before the optional argument is read, so a given limit overwrites it.
            c.number = 30;
            if (argc == 2 && (!number(w[2], c.number, kMaxSeconds) || c.number <= 0))
                return fail("wait-scene needs a limit in seconds > 0 and at most 1e9, got \"" + w[2] + "\"");
        } else if (cmd == "frames") {
            if (!need(1, "frames N")) return false;
            if (!number(w[1], c.number, kMaxFrames) || c.number < 0 || c.number != std::floor(c.number))
                return fail("frames needs a whole number >= 0 and at most 1e12, got \"" + w[1] + "\"");
            c.kind = ScriptCommand::Kind::Frames;
        } else if (cmd == "frame-time" || cmd == "frame-times") {
            const bool one = cmd == "frame-time";
            // frame-times needs at least one value, as front() below must not be called on an
            // empty vector.
            if (one ? argc != 1 : argc < 1) return fail(one ? "usage: frame-time SECONDS" : "usage: frame-times SECONDS...");
            for (std::size_t i = 1; i < w.size(); ++i) {
                double t = 0;
                if (!number(w[i], t) || t <= 0) return fail(cmd + " needs seconds > 0, got \"" + w[i] + "\"");
                c.times.push_back(t);
            }
            c.kind = one ? ScriptCommand::Kind::FrameTime : ScriptCommand::Kind::FrameTimes;
            c.number = c.times.front();
            // The flag sits on the script, not on the command, so it covers commands above this
            // line too.
            s.timed = true;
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
            if (!number(w[5], c.number, kMaxSeconds) || c.number < 0)
                return fail("drag needs a number of seconds >= 0 and at most 1e9, got \"" + w[5] + "\"");
            c.kind = ScriptCommand::Kind::Drag;
        } else if (cmd == "axis") {
            if (!need(2, "axis NAME VALUE")) return false;
            if (!floatNumber(w[2], c.number)) return fail("axis needs a number, got \"" + w[2] + "\"");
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
            // There is no upper count, because whatever follows TYPE.OP is judged as one piece of
            // JSON, not word by word.
            if (argc < 2) return fail("usage: call PATH TYPE.OP [ARG]");
            c.kind = ScriptCommand::Kind::Call;
            c.path = w[1];
            // Splits at the first dot, so later dots stay in the operation: `A.B.C` gives A and
            // B.C. A dot at either end would leave one half empty and is refused.
            auto dot = w[2].find('.');
            if (dot == std::string::npos || dot == 0 || dot + 1 == w[2].size())
                return fail("call needs TYPE.OP, got \"" + w[2] + "\"");
            c.type = w[2].substr(0, dot);
            c.op = w[2].substr(dot + 1);
            // Word 3 counts from the command itself, as the prefixes are gone by now. The raw line
            // is used because `w` has already lost the quotes that make a JSON string.
            if (const std::string rest = restFrom(raw, tokens, 3); !rest.empty()) {
                nlohmann::json arg;
                std::string why;
                if (!engine::parseJsonInput(rest, arg, why)) return fail("call's argument is not JSON: " + rest);
                c.arg = std::move(arg);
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
            if (c.optional) return fail("quit cannot fail, so it takes no try");
            c.kind = ScriptCommand::Kind::Quit;
        } else if (cmd == "touch") {
            // touch down SLOT X Y [past-ad] [on WHAT] / touch move SLOT X Y [DX DY] / touch up SLOT
            c.kind = ScriptCommand::Kind::Touch;
            // A bare `touch` gets an empty action, which ends in the usage message before w[2] is
            // read.
            c.action = argc >= 1 ? w[1] : "";
            auto usage = [&] {
                return fail("usage: touch down SLOT X Y [past-ad] [on PATH|none|ad], touch move SLOT X Y [DX DY], touch up SLOT");
            };
            // Counts the words not yet accounted for. The optional tails of `down` come off from
            // the right, so `on` and its value must stand last: `touch down 2 10 10 past-ad on
            // none` has 8 words, drops to 6, then to the bare 5.
            std::size_t end = w.size();
            if (c.action == "down") {
                if (end >= 7 && w[end - 2] == "on") {
                    c.on = w[end - 1];
                    end -= 2;
                }
                if (end == 6 && w[5] == "past-ad") {
                    c.pastAd = true;
                    --end;
                }
                if (end != 5) return usage();
            } else if (c.action == "move") {
                if (end != 5 && end != 7) return usage();
            } else if (c.action != "up" || end != 3) {
                return usage();
            }
            double slot = 0;
            if (!wholeNumber(w[2], slot) || slot > 9) return fail("touch needs a slot 0..9, got \"" + w[2] + "\"");
            c.slot = static_cast<int>(slot);
            // `up` carries no point, so testing the action first keeps w[3] from being read past
            // the end.
            if (c.action != "up" && (!floatNumber(w[3], c.from[0]) || !floatNumber(w[4], c.from[1])))
                return fail("touch needs two numbers for its point");
            // Only a move can still have seven words here: a down has been cut to five and an up
            // has three.
            if (end == 7) {
                if (!floatNumber(w[5], c.to[0]) || !floatNumber(w[6], c.to[1])) return fail("touch move needs two numbers for its movement");
                c.hasDelta = true;
            }
        } else if (cmd == "move") {
            if (!need(2, "move DX DY")) return false;
            if (!floatNumber(w[1], c.number) || !floatNumber(w[2], c.y)) return fail("move needs two numbers (pixels right and up)");
            c.kind = ScriptCommand::Kind::Move;
        } else if (cmd == "reply") {
            double n = 0;
            if (!need(1, "reply N")) return false;
            if (!wholeNumber(w[1], n) || n < 1) return fail("reply needs a request number >= 1, got \"" + w[1] + "\"");
            c.number = n;
            c.kind = ScriptCommand::Kind::Reply;
        } else if (cmd == "build") {
            double n = 0;
            if (!need(1, "build STEPS")) return false;
            if (!wholeNumber(w[1], n) || n < 1 || n > 1e9) return fail("build needs a number of steps >= 1, got \"" + w[1] + "\"");
            c.number = n;
            c.kind = ScriptCommand::Kind::Build;
        } else if (cmd == "focus") {
            if (!need(1, "focus lost|gained")) return false;
            if (w[1] != "lost" && w[1] != "gained") return fail("focus needs lost or gained, got \"" + w[1] + "\"");
            c.kind = ScriptCommand::Kind::Focus;
            c.action = w[1];
        } else {
            return fail("unknown command \"" + cmd + "\"");
        }
        // Set-up lines have left by `continue`, so only real commands arrive here, in file order.
        s.commands.push_back(std::move(c));
    }
    out = std::move(s);
    return true;
}

// Quotes a word only where it must, and escapes the same two characters that words() unescapes:
// `say "hi"` becomes `"say \"hi\""`. An empty word needs its quotes too, or it would vanish from
// the line.
std::string scriptWord(const std::string& word) {
    const bool plain = !word.empty() && std::none_of(word.begin(), word.end(), [](char ch) {
        return blank(ch) || ch == '"' || ch == '#' || ch == '\\';
    });
    if (plain) return word;
    std::string q = "\"";
    for (char ch : word) {
        if (ch == '"' || ch == '\\') q += '\\';
        q += ch;
    }
    return q + "\"";
}

namespace {
// Without a precision, to_chars writes the fewest digits that read back as the same value of type
// T, whatever the locale.
template <class T>
std::string shortest(T value) {
    std::array<char, 64> buf{};
    auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    return ec == std::errc() ? std::string(buf.data(), end) : "0";
}
}  // namespace

// -0 reads back as 0 all the same; it is written as a person would write it.
std::string scriptNumber(double value) { return shortest(value == 0 ? 0.0 : value); }
// A separate overload, because the shortest text depends on the type: 0.1f is written as 0.1, but
// widened to a double it would be 0.10000000149011612.
std::string scriptNumber(float value) { return shortest(value == 0 ? 0.0f : value); }

// dump() without an indent stays on one line and escapes quotes and line breaks, so the argument
// can be read back as JSON. The command's `at` and `try` are not written; a caller that wants them
// must put them in front.
std::string callLine(const ScriptCommand& c) {
    std::string line = "call " + scriptWord(c.path) + " " + scriptWord(c.type + "." + c.op);
    if (c.arg) line += " " + c.arg->dump();
    return line;
}

}  // namespace shipyard
