// app/inspector/run_control.h
// The inspector's pause: while held, the world runs no frame (the window still draws what is
// there, so nothing moves, not even unscaled time); a step lets exactly one frame through.
// The game's own pause (time scale 0) is another thing and goes on as the game says.
#pragma once

namespace shipyard::inspector {

class RunControl {
public:
    bool paused() const { return paused_; }
    void setPaused(bool on) {
        paused_ = on;
        steps_ = 0;
    }
    // While paused: one more frame to run.
    void step() {
        if (paused_) ++steps_;
    }
    // Asked once per window frame: whether the world runs this one.
    bool runFrame() {
        if (!paused_) return true;
        if (steps_ == 0) return false;
        --steps_;
        return true;
    }

private:
    bool paused_ = false;
    int steps_ = 0;
};

}  // namespace shipyard::inspector
