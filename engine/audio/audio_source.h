// engine/audio/audio_source.h
// Plays clips from a scene object. `Play` restarts the source's own clip; `PlayOneShot`
// plays another clip over whatever is playing. Plays are measured on the AudioSystem's
// clock (real time, held by the global pause), so isPlaying is true for a clip's length
// or for as long as a looping clip runs. A disabled source or one on an inactive object
// plays nothing; disabling it stops what it plays. Each play is recorded in the trace.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/audio_clip_ref.h"
#include "engine/audio/audio_output.h"
#include "engine/core/component.h"
#include "engine/reflect/reflect.h"

namespace engine {

class AudioSystem;

class AudioSource final : public Component {
public:
    AudioClipRef clip;
    float volume = 1;          // 0..1
    bool loop = false;         // taken when Play starts the clip
    float spatialBlend = 0;    // 0 flat (2D), 1 fully positional (3D)
    bool playOnAwake = true;   // plays `clip` when the source is first enabled
    AudioCategory category = AudioCategory::effects;   // whose volume setting it follows

    // `clip` from its start; stops the previous play of `clip`, not the one-shots.
    void Play();
    // `shot` once, over whatever is playing; `clip` is left as it is.
    void PlayOneShot(const AudioClipRef& shot, float volumeScale = 1);
    // For scenes and scripts: the clip at `path` under the content folder. A file that
    // cannot be loaded is logged as an error and plays nothing.
    void PlayOneShot(const std::string& path);
    // Ends every play of this source.
    void Stop();
    // True while `clip` or any one-shot is still sounding.
    bool isPlaying() const;
    // Seconds into the current play of `clip` (0 when it is not playing).
    double time() const;

    void dumpState(nlohmann::json& out) const override;
    static void reflect(Reflect<AudioSource>& r);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Playback {
        VoiceId voice = 0;
        double start = 0;    // audio clock
        double length = 0;
        bool loop = false;
    };
    bool sounding(const Playback& p, double now) const { return p.voice && (p.loop || now - p.start < p.length); }
    AudioSystem& audio() const;
    Playback start(const AudioClipRef& c, float gain, bool looping);

    Playback main_;
    std::vector<Playback> oneShots_;
    bool firstEnable_ = true;
};

}  // namespace engine
