// app/session_recorder.h
// Records a session as a script that replays it (`shipyard --headless --script FILE`): set-up
// lines first (the options that shape the run, the device's date, the preferences it began
// with), then everything the game was fed from outside, each line with the frame it came in
// (`at FRAME ...`), the frame times of a window's run (`frame-times`; a headless run keeps
// its fixed step), a comment at each scene change, and the frame the run ended in.
//
// To a file it writes as it goes, so a crash keeps what came before. It also keeps the recent
// past in memory, from the start of the scene that was current a minute ago (the nearest
// point a replay can start from: the scene's file and the preferences of that moment), which
// saveRecent() writes out as a recording of its own (F12 in the window).
#pragma once

#include <cstdint>
#include <deque>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/core/world.h"

namespace engine {
struct FedInput;
}

namespace shipyard {

struct RecordingSetup {
    std::vector<std::string> options;   // command-line options that shape the run (--seed 7 --size 1280x720 ...)
    bool wallClock = false;             // a window's frames: their times are recorded
};

class SessionRecorder {
public:
    // Listens from now on: to the world's input feed, its frames and its scene switches.
    // Make it before the first scene loads, so it sees the preferences that scene starts with.
    SessionRecorder(engine::World& world, RecordingSetup setup);
    ~SessionRecorder();
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

    // Writes the recording to `file` as the session goes (from its start).
    bool open(const std::string& file, std::string& error);
    // A script's command that acts on the world directly (call, place), as a line.
    void direct(const std::string& line);
    // The session's end: the last frame, then the file is complete and closed.
    bool finish(std::string& error);

    // Writes the last `seconds` (and back to the start of the scene current then) as a
    // recording of its own.
    bool saveRecent(const std::string& file, std::string& error) const;
    double recentSeconds = 60;

private:
    struct Entry {
        std::uint64_t frame;
        std::string text;   // a script line without its `at FRAME`
    };
    struct SceneStart {
        std::uint64_t frame;     // frames passed when it was switched in
        double unscaledTime;
        std::string name;
        std::map<std::string, int> prefs;   // the store as the scene found it
        std::size_t firstEntry, firstFrameTime;   // where its part of the lists begins
    };

    // How far a writer has come, in absolute indices into the lists.
    struct Cursor {
        std::uint64_t entry = 0, time = 0, scene = 0;
    };

    void fed(const engine::FedInput& in);
    void frameStarted();
    void sceneSwitching(const std::string& name);
    void add(std::string text, std::uint64_t frame);
    void prune();
    std::string header(const SceneStart& start, bool fromTheBeginning) const;
    // Appends the lines for everything past the cursor, frames counted from `base`; frame
    // times come in whole lines unless `allTimes`.
    void emit(std::string& out, Cursor& c, std::uint64_t base, bool allTimes) const;
    void writeFile(bool end);

    engine::World& world_;
    RecordingSetup setup_;
    std::string date_;
    int frameHook_ = 0;
    // The recent past: scene starts, lines and frame times (frame n's time at n - 1), each
    // list with the count dropped from its front.
    std::deque<SceneStart> scenes_;
    std::deque<Entry> entries_;
    std::deque<double> frameTimes_;
    Cursor dropped_;
    // The file, when recording to one.
    std::ofstream file_;
    std::string fileName_;
    Cursor written_;
    bool headerWritten_ = false, fileFailed_ = false;
};

}  // namespace shipyard
