// app/periodic_snapshots.cpp
#include "app/periodic_snapshots.h"

#include <cstdio>
#include <filesystem>

#include "engine/log/log.h"

namespace shipyard {

// Turns the passing of unscaled world time into numbered picture files. prepare() has to succeed
// before the first frame, as afterFrame() does not make the folder; afterFrame() then shoots
// through the callback when a turn has come, until one failure stops the pictures.
PeriodicSnapshots::PeriodicSnapshots(engine::World& world, double everySeconds, std::string dir, Shoot shoot)
    : world_(world), every_(everySeconds), dir_(std::move(dir)), shoot_(std::move(shoot)) {}

bool PeriodicSnapshots::prepare(std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    if (ec || !std::filesystem::is_directory(dir_)) {
        error = "--snapshot-every: cannot make the folder " + dir_ + (ec ? ": " + ec.message() : "");
        return false;
    }
    return true;
}

// Turns stay on a grid counted from the first call: with 0.5 s and a first call at 0.02, a frame
// at 1.3 moves next_ from 0.52 to 1.52, giving one picture, not two. An interval of zero would
// never leave the catch-up loop.
void PeriodicSnapshots::afterFrame() {
    if (failed_) return;
    const double now = world_.unscaledTime();
    if (!started_) {
        started_ = true;
        next_ = now;
    }
    // A small tolerance: sums of frame times fall a hair short of a multiple of the interval.
    if (now + 1e-9 < next_) return;
    while (next_ <= now + 1e-9) next_ += every_;
    char name[48];
    std::snprintf(name, sizeof name, "frame-%06llu.png", static_cast<unsigned long long>(world_.frameCount()));
    const std::string file = (std::filesystem::path(dir_) / name).string();
    std::string error;
    if (!shoot_(file, error)) {
        engine::log().error("--snapshot-every: " + error + "; no more pictures this run");
        failed_ = true;
        return;
    }
    ++written_;
}

}  // namespace shipyard
