// engine/audio/voice_mixer.h
// The playing voices mixed into one interleaved 16-bit stream at the output's rate and
// channel count: each clip resampled (linear), mono spread to every channel, stereo folded
// for a mono output, times its volume, summed and clipped. Not thread-safe: the SDL output
// calls it under its device lock.
//
// Voices are mixed flat; the output knows no listener, so spatialBlend does not attenuate.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/audio/audio_output.h"

namespace engine {

class VoiceMixer {
public:
    // Rates below 1 Hz and channel counts other than 1 and 2 are taken as 48000 and 2.
    VoiceMixer(int sampleRate, int channels);

    int sampleRate() const { return rate_; }
    int channels() const { return channels_; }

    // A voice without a usable clip (none, no samples, no rate) is dropped.
    void start(const Voice& voice);
    void stop(VoiceId id);
    // While paused, mix() writes silence and every voice keeps its place.
    void setPaused(bool paused) { paused_ = paused; }
    bool paused() const { return paused_; }

    // Writes the next `frames` frames into `out` (frames * channels() samples). A voice that
    // is not looping is gone once its clip has played to the end.
    void mix(std::int16_t* out, int frames);
    std::size_t playing() const { return voices_.size(); }

private:
    struct Playing {
        Voice voice;
        double position = 0;   // in clip frames
        double step = 1;       // clip frames per output frame
    };
    // The clip's sample at a fractional position for an output channel, linearly interpolated.
    float sampleAt(const Playing& p, double position, int channel) const;

    int rate_;
    int channels_;
    bool paused_ = false;
    std::vector<Playing> voices_;
    std::vector<float> accum_;
};

}  // namespace engine
