// engine/audio/audio_system.h
// The world's audio service: the audio clock that sources measure their plays against,
// the global audio pause, the trace of every sound started, the optional output, and where
// things are heard from: once a frame (before drawing) the output is told where the active
// listener is and where each positional voice's source has moved.
//
// The audio clock runs on real frame time, not game time: sounds go on at time scale 0
// (a pause menu still clicks and its music plays) and only the global pause holds them.
#pragma once

#include <array>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio_clip_ref.h"
#include "engine/audio/audio_output.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"

namespace engine {

class AudioListener;
class Transform;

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

    // The player's volume of a category (0..1, clamped), and mute over all of them; they
    // reach the voices playing and those to come. Headless they only hold the values.
    void setCategoryVolume(AudioCategory category, float volume);
    float categoryVolume(AudioCategory category) const { return volumes_[static_cast<std::size_t>(category)]; }
    void setMuted(bool muted);
    bool muted() const { return muted_; }

    // A positional voice that follows `source` until the audio clock reaches `end` (a loop:
    // until it is stopped) or the source is gone.
    void follow(VoiceId id, Transform& source, double end = std::numeric_limits<double>::infinity());
    // Listeners in the order they were enabled; the first active, enabled one hears.
    void addListener(AudioListener& l);
    void removeListener(AudioListener& l);
    AudioListener* listener() const;

private:
    World& world_;
    int hook_ = 0;
    double clock_ = 0;
    bool paused_ = false;
    AudioOutput* output_ = nullptr;
    VoiceId nextVoice_ = 1;
    VoiceId musicVoice_ = 0;
    std::string musicPath_;
    std::array<float, kAudioCategories> volumes_{1, 1};
    bool muted_ = false;
    void sendGains() const;

    struct Followed {
        VoiceId id;
        Ref<Transform> source;
        double end;
        glm::vec3 last;
    };
    void place();   // the per-frame update of the listener and the followed voices
    int placeHook_ = 0;
    std::vector<Followed> followed_;
    std::vector<Ref<AudioListener>> listeners_;
    std::optional<ListenerPose> heard_;   // what the output was last told
};

}  // namespace engine
