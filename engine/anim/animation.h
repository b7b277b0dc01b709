// engine/anim/animation.h
// A clip player: named clips with their lengths, one current clip, play-once or loop.
// Nothing is drawn; the player keeps the play position so that code, tests and the dump
// can see what a character is doing. Time advances with game time while the component is
// enabled (disabling it holds the position).
#pragma once

#include <map>
#include <string>

#include "engine/core/component.h"
#include "engine/reflect/reflect.h"

namespace engine {

class Animation final : public Component {
public:
    enum class WrapMode { once, loop };

    std::map<std::string, float> clips;   // name -> length in seconds
    std::string clip;                     // the clip Play() plays
    WrapMode wrapMode = WrapMode::once;   // read every frame: a change applies to the running play

    // Plays `clip` from the start. Asking again for the clip that is already playing keeps
    // it going (no rewind), so code may call Play() every step. A clip name not in `clips`
    // plays nothing and returns false.
    bool Play();
    // Makes `name` the current clip, then as Play(). An unknown name changes nothing.
    bool Play(const std::string& name);
    void Stop();

    bool isPlaying() const { return playing_; }
    // The clip that is playing or last played.
    const std::string& playingClip() const { return playingClip_; }
    // Position in the current play, 0..1; 1 once a play-once clip has ended.
    float normalizedTime() const;

    void dumpState(nlohmann::json& out) const override;
    static void reflect(Reflect<Animation>& r);

protected:
    void Update() override;

private:
    std::string playingClip_;
    float length_ = 0;
    double time_ = 0;
    bool playing_ = false;
};

}  // namespace engine
