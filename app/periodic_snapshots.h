// app/periodic_snapshots.h
// `--snapshot-every SECONDS DIR`: takes a picture of the world after the first frame and then
// after each frame that ends SECONDS of unscaled time or more after the last picture's turn,
// and writes it as DIR/frame-NNNNNN.png, NNNNNN the frame number (six digits or more). The
// picture is drawn at the screen size by whoever takes it (off-screen, or with the window's
// context in a windowed run). A picture that fails is logged once and ends the pictures, not
// the run.
#pragma once

#include <functional>
#include <string>

#include "engine/core/world.h"

namespace shipyard {

class PeriodicSnapshots {
public:
    // Draws the picture and writes it to `file`; false with the reason.
    using Shoot = std::function<bool(const std::string& file, std::string& error)>;

    PeriodicSnapshots(engine::World& world, double everySeconds, std::string dir, Shoot shoot);

    // Makes the folder when missing; false, with the reason, when it cannot be made.
    bool prepare(std::string& error);
    void afterFrame();
    int written() const { return written_; }

private:
    engine::World& world_;
    double every_;
    std::string dir_;
    Shoot shoot_;
    double next_ = 0;   // unscaled time of the next picture
    bool started_ = false;
    bool failed_ = false;
    int written_ = 0;
};

}  // namespace shipyard
