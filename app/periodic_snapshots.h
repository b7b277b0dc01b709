// app/periodic_snapshots.h
// `--snapshot-every SECONDS DIR`: renders the world off-screen at the screen size after the
// first frame and then after each frame that ends SECONDS of unscaled time or more after the
// last picture's turn, and writes it as DIR/frame-NNNNNN.png, NNNNNN the frame number (six
// digits or more). A write that fails is logged once and ends the pictures, not the run.
#pragma once

#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/render/frame_renderer.h"

namespace shipyard {

class PeriodicSnapshots {
public:
    PeriodicSnapshots(engine::World& world, double everySeconds, std::string dir, int width, int height);
    ~PeriodicSnapshots();

    // Makes the folder when missing; false, with the reason, when it cannot be made.
    bool prepare(std::string& error);
    void afterFrame();
    int written() const { return written_; }

private:
    engine::World& world_;
    double every_;
    std::string dir_;
    int width_, height_;
    double next_ = 0;   // unscaled time of the next picture
    bool started_ = false;
    bool failed_ = false;
    int written_ = 0;
    std::unique_ptr<engine::OffscreenTarget> target_;
};

}  // namespace shipyard
