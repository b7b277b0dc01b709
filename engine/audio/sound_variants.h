// engine/audio/sound_variants.h
// One of several recordings of a sound each time it plays, through the AudioSource on the
// same object, so a sound heard again and again (footsteps, hits) is not one clip on repeat.
// With two or more clips the same one never plays twice running, and each play's volume is
// drawn between `minVolume` and `maxVolume`. The draws come from the game's Random, so a
// scripted run sounds the same every time.
#pragma once

#include <vector>

#include "engine/audio/audio_clip_ref.h"
#include "engine/core/component.h"
#include "engine/reflect/reflect.h"

namespace engine {

class SoundVariants final : public Component {
public:
    std::vector<AudioClipRef> clips;
    float minVolume = 1;   // 0..1, a scale of the AudioSource's own volume
    float maxVolume = 1;

    // Plays one of `clips` as a one-shot of the AudioSource; nothing without clips. Without
    // an AudioSource it logs an error, once.
    void Play();

    static void reflect(Reflect<SoundVariants>& r);

private:
    int last_ = -1;   // the clip played last, kept from playing again next
    bool reportedNoSource_ = false;
};

}  // namespace engine
