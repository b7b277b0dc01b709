// engine/audio/voice_mixer.h
// The playing voices mixed into one interleaved 16-bit stream at the output's rate and
// channel count: each clip resampled (linear), mono spread to every channel, stereo folded
// for a mono output, times its volume, summed and clipped. A streamed clip (Ogg Vorbis) is
// decoded a piece ahead of where it plays, from its own stream per voice; a looping one runs
// on from its start without a gap. Not thread-safe: the SDL output calls it under its device
// lock.
//
// A positional voice (spatialBlend above 0) is heard from its place relative to the listener:
// at full loudness within kReferenceDistance, then falling with distance (reference /
// distance), and panned to its side with equal power; spatialBlend mixes that with the flat
// sound. Without a listener every voice is flat.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/audio/audio_output.h"
#include "engine/audio/vorbis_stream.h"

namespace engine {

class VoiceMixer {
public:
    // Metres within which a positional voice is at its full loudness.
    static constexpr float kReferenceDistance = 5;

    // Rates below 1 Hz and channel counts other than 1 and 2 are taken as 48000 and 2.
    VoiceMixer(int sampleRate, int channels);

    int sampleRate() const { return rate_; }
    int channels() const { return channels_; }

    // A voice without a usable clip (none, no samples, no rate, a stream that does not open)
    // is dropped.
    void start(const Voice& voice);
    void stop(VoiceId id);
    // While paused, mix() writes silence and every voice keeps its place.
    void setPaused(bool paused) { paused_ = paused; }
    void setListener(const std::optional<ListenerPose>& listener) { listener_ = listener; }
    void setCategoryGain(AudioCategory category, float gain) {
        categoryGain_[static_cast<std::size_t>(category)] = std::clamp(gain, 0.0f, 1.0f);
    }
    void move(VoiceId id, glm::vec3 position);
    bool paused() const { return paused_; }

    // Writes the next `frames` frames into `out` (frames * channels() samples). A voice that
    // is not looping is gone once its clip has played to the end.
    void mix(std::int16_t* out, int frames);
    std::size_t playing() const { return voices_.size(); }

private:
    // What a streamed voice has decoded: frames [start, start + frames held) of its play,
    // counted from the play's start (past the clip's end for a loop).
    struct Window {
        std::unique_ptr<VorbisStream> stream;
        std::vector<std::int16_t> samples;
        std::size_t start = 0;
        bool ended = false;   // the stream gave all it had
        std::size_t end(int channels) const { return start + samples.size() / static_cast<std::size_t>(channels); }
    };
    struct Playing {
        Voice voice;
        double position = 0;   // in clip frames
        double step = 1;       // clip frames per output frame
        std::unique_ptr<Window> window;   // streamed clips only
    };
    // The clip's sample at a fractional position for an output channel, linearly interpolated.
    float sampleAt(const Playing& p, double position, int channel) const;
    // Makes the frames at `frame` and the one after it available (a streamed voice decodes on);
    // false when the play has nothing there any more.
    bool ensure(Playing& p, std::size_t frame);
    bool finished(const Playing& p) const;
    // The voice's gain for each output channel (one for mono): its volume, and for a
    // positional voice its distance and side.
    std::array<float, 2> gains(const Voice& v) const;

    int rate_;
    int channels_;
    bool paused_ = false;
    std::optional<ListenerPose> listener_;
    std::array<float, kAudioCategories> categoryGain_{1, 1};
    std::vector<Playing> voices_;
    std::vector<float> accum_;
};

}  // namespace engine
