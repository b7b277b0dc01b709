// engine/audio/sound_variants.cpp
#include "engine/audio/sound_variants.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/random.h"
#include "engine/log/log.h"

namespace engine {

// Draws a clip index and a volume per play and hands both to the AudioSource beside it, with last_
// carrying the previous pick between plays and reflect() exposing Play to scene action lists.
void SoundVariants::Play() {
    if (clips.empty() || !isActiveAndEnabled()) return;
    AudioSource* source = GetComponent<AudioSource>();
    if (!source) {
        if (!reportedNoSource_) log().error("SoundVariants on " + gameObject().path() + ": no AudioSource to play through");
        reportedNoSource_ = true;
        return;
    }
    Random& random = world().service<Random>();
    const int count = static_cast<int>(clips.size());
    int pick = 0;
    if (count > 1) {
        // Uniform over the clips other than the last one: draw among count - 1 and step over it.
        const bool lastValid = last_ >= 0 && last_ < count;
        pick = random.Range(0, lastValid ? count - 1 : count);
        // With 3 clips and last_ at 1 the draw is 0 or 1: 0 stays, 1 becomes 2, so clip 1 cannot
        // come up.
        if (lastValid && pick >= last_) ++pick;
    }
    last_ = pick;
    // Limits entered the wrong way round are put in order first, since both ends are taken by min
    // and max.
    const float low = std::clamp(std::min(minVolume, maxVolume), 0.0f, 1.0f);
    const float high = std::clamp(std::max(minVolume, maxVolume), 0.0f, 1.0f);
    source->PlayOneShot(clips[static_cast<std::size_t>(pick)], low == high ? low : random.Range(low, high));
}

void SoundVariants::reflect(Reflect<SoundVariants>& r) {
    r.field("clips", &SoundVariants::clips)
     .field("minVolume", &SoundVariants::minVolume)
     .field("maxVolume", &SoundVariants::maxVolume)
     .op("Play", &SoundVariants::Play);
}

}  // namespace engine
