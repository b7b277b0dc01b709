// engine/audio/audio_system.h
// The world's audio service: the audio clock that sources measure their plays against,
// the global audio pause, the trace of every sound started, and the optional output.
//
// The audio clock runs on real frame time, not game time: sounds go on at time scale 0
// (a pause menu still clicks and its music plays) and only the global pause holds them.
#pragma once

#include <string>

#include "engine/audio/audio_clip_ref.h"
#include "engine/audio/audio_output.h"
#include "engine/core/world.h"

namespace engine {

class AudioSystem final : public Service {
public:
    explicit AudioSystem(World& world);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // While paused the audio clock stands still, so every source holds its place.
    void setPaused(bool paused);
    bool paused() const { return paused_; }
    // Seconds of unpaused real time since the world began.
    double clock() const { return clock_; }

    // Not owned; must outlive its use here (set nullptr to detach).
    void setOutput(AudioOutput* output);
    AudioOutput* output() const { return output_; }

    // Starts a voice: traces it ("sound" with the clip's path) and hands it to the output.
    VoiceId start(Voice voice);
    void stop(VoiceId id);

    // The one music track (MusicTrack): `clip` looping at `volume`. The same clip as the one
    // playing goes on where it is; another replaces it; no clip ends the music.
    void playMusic(const AudioClipRef& clip, float volume);
    // The path of the track playing, empty when none is.
    const std::string& music() const { return musicPath_; }

private:
    World& world_;
    int hook_ = 0;
    double clock_ = 0;
    bool paused_ = false;
    AudioOutput* output_ = nullptr;
    VoiceId nextVoice_ = 1;
    VoiceId musicVoice_ = 0;
    std::string musicPath_;
};

}  // namespace engine
