// app/session_recorder.cpp
#include "app/session_recorder.h"

#include <cstdio>
#include <ctime>
#include <limits>

#include <nlohmann/json.hpp>

#include "app/script.h"
#include "engine/device/device.h"
#include "engine/input/input_feed.h"
#include "engine/log/log.h"
#include "engine/net/http_client.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/scene_manager.h"

namespace shipyard {
namespace {

// Turns what the game is fed into lines of a replay script, kept in deques of scene starts, lines
// and frame times. Callbacks set in the constructor append to them, and writeFile() puts the new
// part into the file once one is open and a scene has started. The cursors count from the
// session's start, so an absolute index minus dropped_ is a position in a deque even after prune()
// has taken from its front. saveRecent() runs the same header() and emit() over what is still in
// memory, with a cursor of its own.
constexpr std::size_t kTimesPerLine = 10;

std::string pressTarget(const engine::PressOutcome& o) {
    switch (o.kind) {
        case engine::PressOutcome::Kind::Ui: return o.target->path();
        case engine::PressOutcome::Kind::Covered: return "ad";
        case engine::PressOutcome::Kind::Free: break;
    }
    return "none";
}

std::string point(glm::vec2 p) { return scriptNumber(p.x) + " " + scriptNumber(p.y); }

}  // namespace

SessionRecorder::SessionRecorder(engine::World& world, RecordingSetup setup) : world_(world), setup_(std::move(setup)) {
    // Read once, so a session that runs past midnight keeps the date it began with.
    const engine::LocalDate d = world_.service<engine::Device>().today();
    char date[16];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", d.year, d.month, d.day);
    date_ = date;
    world_.service<engine::InputFeed>().listener = [this](const engine::FedInput& in) { fed(in); };
    world_.service<engine::SceneManager>().onSwitching = [this](const std::string& name) { sceneSwitching(name); };
    if (setup_.wallClock) frameHook_ = world_.addHook(engine::Phase::FrameStart, [this] { frameStarted(); });
    // A reply reaches the game at the start of a frame: the replay lets it through before that frame.
    // A window's background loads build by the clock: the replay builds each frame's steps as told.
    if (setup_.wallClock)
        world_.service<engine::SceneManager>().onBuildStep = [this](int steps) {
            // The frame now running is already in the count: a step made while frameCount() is 8
            // is written as "at 7".
            add("build " + std::to_string(steps), world_.frameCount() - 1);
        };
    world_.service<engine::HttpClient>().onReply = [this](std::uint64_t number, const std::string& url) {
        add("reply " + std::to_string(number) + "   # " + engine::escapedForLog(url, 300, false), world_.frameCount() - 1);
    };
}

// The callbacks hold this recorder's address, so they are cleared before it goes.
SessionRecorder::~SessionRecorder() {
    if (auto* feed = world_.findService<engine::InputFeed>()) feed->listener = nullptr;
    if (auto* scenes = world_.findService<engine::SceneManager>()) {
        scenes->onSwitching = nullptr;
        scenes->onBuildStep = nullptr;
    }
    if (auto* http = world_.findService<engine::HttpClient>()) http->onReply = nullptr;
    if (frameHook_) world_.removeHook(frameHook_);
}

void SessionRecorder::fed(const engine::FedInput& in) {
    using K = engine::FedInput::Kind;
    std::string text;
    switch (in.kind) {
        case K::Key: text = "key " + std::string(in.name) + (in.down ? " down" : " up"); break;
        case K::Pointer: text = "pointer " + std::to_string(in.index) + (in.down ? " down" : " up"); break;
        case K::Axis: text = "axis " + scriptWord(std::string(in.name)) + " " + scriptNumber(in.value); break;
        case K::Move: text = "move " + point(in.delta); break;
        case K::Press:
            text = "touch down " + std::to_string(in.index) + " " + point(in.point) + (in.pastCover ? " past-ad" : "") +
                   " on " + scriptWord(pressTarget(in.outcome));
            break;
        case K::Drag: text = "touch move " + std::to_string(in.index) + " " + point(in.point) + " " + point(in.delta); break;
        case K::Release: text = "touch up " + std::to_string(in.index); break;
        case K::Focus: text = in.down ? "focus gained" : "focus lost"; break;
    }
    add(std::move(text), world_.frameCount());
}

void SessionRecorder::direct(const std::string& line) { add(line, world_.frameCount()); }

void SessionRecorder::add(std::string text, std::uint64_t frame) {
    entries_.push_back({frame, std::move(text)});
    writeFile(false);
}

void SessionRecorder::frameStarted() {
    frameTimes_.push_back(world_.unscaledDeltaTime());
    // With 120 times dropped, 15 in the deque and 125 written, 10 are pending, enough for a whole
    // line. With no file open, written_.time stays 0 and writeFile() returns at once.
    if (dropped_.time + frameTimes_.size() - written_.time >= kTimesPerLine) writeFile(false);
}

void SessionRecorder::sceneSwitching(const std::string& name) {
    std::map<std::string, int> prefs;
    if (auto* p = world_.findService<engine::Prefs>()) prefs = p->store().all();
    // The last two values are the absolute indices of the next line and the next time: with 40
    // lines dropped and 12 held, the scene's lines begin at 52.
    scenes_.push_back({world_.frameCount(), world_.unscaledTime(), name, std::move(prefs),
                       dropped_.entry + entries_.size(), dropped_.time + frameTimes_.size()});
    writeFile(false);
    prune();
}

// Keeps the latest scene start at least recentSeconds back and everything after it, and
// what the file has still to write.
void SessionRecorder::prune() {
    const double horizon = world_.unscaledTime() - recentSeconds;
    // The front scene goes only when the one after it is also old enough to start from. At 200 s
    // with recentSeconds at 60, starts at 30, 100 and 150 s lose the first: 100 is within the
    // horizon of 140, 150 is not.
    while (scenes_.size() >= 2 && scenes_[1].unscaledTime <= horizon && (!file_.is_open() || written_.scene > dropped_.scene)) {
        scenes_.pop_front();
        ++dropped_.scene;
        const SceneStart& first = scenes_.front();
        // Lines the file still lacks stay, even if they belong to a dropped scene.
        const std::uint64_t keepEntry = file_.is_open() ? std::min(first.firstEntry, written_.entry) : first.firstEntry;
        const std::uint64_t keepTime = file_.is_open() ? std::min(first.firstFrameTime, written_.time) : first.firstFrameTime;
        for (; dropped_.entry < keepEntry; ++dropped_.entry) entries_.pop_front();
        for (; dropped_.time < keepTime; ++dropped_.time) frameTimes_.pop_front();
    }
}

std::string SessionRecorder::header(const SceneStart& start, bool fromTheBeginning) const {
    std::string out = "# A recording of a Shipyard session: shipyard --headless --script THIS_FILE replays it.\n";
    std::vector<std::string> options = setup_.options;
    if (!fromTheBeginning) {
        out += "# It begins at the start of scene \"" + start.name + "\", frame " + std::to_string(start.frame) +
               " of the session: the nearest point a replay can begin.\n";
        // Any earlier --scene goes with its value, so the one added below is the only such pair.
        // erase() already returns the next element, hence no ++i there.
        for (auto i = options.begin(); i != options.end();) {
            if (*i == "--scene" && i + 1 != options.end()) i = options.erase(i, i + 2);
            else ++i;
        }
        options.insert(options.end(), {"--scene", start.name});
    }
    if (!options.empty()) {
        out += "options";
        for (const std::string& o : options) out += " " + scriptWord(o);
        out += "\n";
    }
    out += "date " + date_ + "\n";
    out += setup_.wallClock ? "as-recorded replies builds\n" : "as-recorded replies\n";
    out += "prefs " + nlohmann::json(start.prefs).dump() + "\n";
    return out;
}

void SessionRecorder::emit(std::string& out, Cursor& c, std::uint64_t base, bool allTimes) const {
    const std::uint64_t entryEnd = dropped_.entry + entries_.size();
    const std::uint64_t timeEnd = dropped_.time + frameTimes_.size();
    const std::uint64_t sceneEnd = dropped_.scene + scenes_.size();
    // Frame times up to `until` (those of the frames that have passed by then).
    auto times = [&](std::uint64_t until, bool partial) {
        // Without partial, an unfinished line waits for more times: from 20 up to 33, it writes 20
        // to 29 and leaves three for a later call.
        while (c.time < until && (partial || until - c.time >= kTimesPerLine)) {
            out += "frame-times";
            for (std::size_t n = 0; n < kTimesPerLine && c.time < until; ++n, ++c.time)
                out += " " + scriptNumber(frameTimes_[c.time - dropped_.time]);
            out += "\n";
        }
    };
    auto scenesUpTo = [&](std::uint64_t entry) {
        for (; c.scene < sceneEnd && scenes_[c.scene - dropped_.scene].firstEntry <= entry; ++c.scene) {
            const SceneStart& s = scenes_[c.scene - dropped_.scene];
            out += "# frame " + std::to_string(s.frame - base) + ": scene \"" + s.name + "\"\n";
        }
    };
    for (; c.entry < entryEnd; ++c.entry) {
        const Entry& e = entries_[c.entry - dropped_.entry];
        // Frame n's time is at index n - 1, so a line at frame 25 comes after times 0 to 24, in a
        // short line if need be. A run without the wall clock has no times, and nothing is added.
        times(std::min(timeEnd, e.frame), true);
        scenesUpTo(c.entry);
        out += "at " + std::to_string(e.frame - base) + " " + e.text + "\n";
    }
    scenesUpTo(entryEnd);
    times(timeEnd, allTimes);
}

bool SessionRecorder::open(const std::string& file, std::string& error) {
    file_.open(file, std::ios::trunc);
    if (!file_) {
        error = "--record: cannot write " + file;
        return false;
    }
    fileName_ = file;
    // Starts from the oldest line still held. Before the first scene nothing is written, and the
    // header waits for sceneSwitching().
    written_ = dropped_;
    writeFile(false);
    return true;
}

// Writes what the file does not have yet: the header once the first scene has started, then
// the lines up to the newest (at the end, everything and the last frame).
void SessionRecorder::writeFile(bool end) {
    if (!file_.is_open() || scenes_.empty()) return;
    std::string out;
    if (!headerWritten_) {
        out += header(scenes_.front(), dropped_.scene == 0);
        headerWritten_ = true;
    }
    emit(out, written_, 0, end);
    if (end) out += "at " + std::to_string(world_.frameCount()) + " quit\n";
    if (out.empty()) return;
    file_ << out << std::flush;
    // Only remembered here, so the session plays on; finish() reports it.
    if (!file_) fileFailed_ = true;
}

bool SessionRecorder::finish(std::string& error) {
    if (!file_.is_open()) return true;
    writeFile(true);
    file_.close();
    // Tested after close(), which can itself fail on the last of the data.
    if (fileFailed_ || !file_) {
        error = "--record: cannot write all of " + fileName_;
        return false;
    }
    return true;
}

bool SessionRecorder::saveRecent(const std::string& file, std::string& error) const {
    if (scenes_.empty()) {
        error = "nothing to save yet: no scene has started";
        return false;
    }
    // prune() keeps the latest scene start at least recentSeconds back first.
    const SceneStart& start = scenes_.front();
    // Starts at the scene's own indices, not at dropped_, because prune() may have kept older
    // lines and times for the file. Being a local cursor, it leaves the file's progress alone.
    Cursor c{start.firstEntry, start.firstFrameTime, dropped_.scene};
    // Frames are counted from the scene's start: for a scene switched in at frame 300, a line from
    // frame 450 becomes "at 150".
    std::string text = header(start, dropped_.scene == 0 && start.frame == 0);
    emit(text, c, start.frame, true);
    text += "at " + std::to_string(world_.frameCount() - start.frame) + " quit\n";
    std::ofstream out(file, std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        error = "cannot write " + file;
        return false;
    }
    return true;
}

}  // namespace shipyard
