// engine/anim/animation.cpp
#include "engine/anim/animation.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"

namespace engine {

// Playback is a clock with nothing drawn: Play copies the clip's length into length_ and zeroes
// time_, Update adds the world's delta time, and normalizedTime divides the two. Since the length
// is copied at the start, editing clips leaves a running play as it is. A negative length counts
// as 0.
bool Animation::Play() {
    auto it = clips.find(clip);
    if (it == clips.end()) return false;
    if (playing_ && playingClip_ == clip) return true;
    playingClip_ = clip;
    length_ = std::max(0.0f, it->second);
    time_ = 0;
    playing_ = true;
    return true;
}

bool Animation::Play(const std::string& name) {
    if (!clips.contains(name)) return false;
    clip = name;
    return Play();
}

void Animation::Stop() {
    playing_ = false;
    time_ = 0;
}

float Animation::normalizedTime() const { return length_ > 0 ? static_cast<float>(time_ / length_) : 0.0f; }

void Animation::Update() {
    if (!playing_) return;
    time_ += world().deltaTime();
    if (time_ < length_) return;
    if (wrapMode == WrapMode::loop) {
        // Keeps the overshoot: with a length of 1 s, 1.01 becomes 0.01. The zero check avoids fmod
        // by 0, which gives NaN.
        time_ = length_ > 0 ? std::fmod(time_, static_cast<double>(length_)) : 0.0;
    } else {
        time_ = length_;
        playing_ = false;
    }
}

void Animation::dumpState(nlohmann::json& out) const {
    out["isPlaying"] = playing_;
    out["playingClip"] = playingClip_;
    out["normalizedTime"] = normalizedTime();
}

void Animation::reflect(Reflect<Animation>& r) {
    // Play is overloaded, so the cast picks the version without arguments.
    r.field("clips", &Animation::clips)
     .field("clip", &Animation::clip)
     .field("wrapMode", &Animation::wrapMode)
     .op("Play", static_cast<bool (Animation::*)()>(&Animation::Play))
     .op<const std::string&>("Play", &Animation::Play)
     .op("Stop", &Animation::Stop);
}

}  // namespace engine
