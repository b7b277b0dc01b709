// engine/audio/music_track.h
// A scene's music. When the component is enabled its clip becomes the world's one music
// track, looping, streamed when it is Ogg Vorbis. The track outlives its scene: a scene
// without a MusicTrack (the loading screen) lets the music play on, one naming the track
// already playing lets it run on without a restart, another track replaces it, and a
// MusicTrack without a clip ends the music.
#pragma once

#include "engine/audio/audio_clip_ref.h"
#include "engine/core/component.h"
#include "engine/reflect/reflect.h"

namespace engine {

class MusicTrack final : public Component {
public:
    AudioClipRef clip;
    float volume = 0.6f;   // 0..1; music sits under the effects

    static void reflect(Reflect<MusicTrack>& r) {
        r.field("clip", &MusicTrack::clip).field("volume", &MusicTrack::volume);
    }

protected:
    void OnEnable() override;
};

}  // namespace engine
