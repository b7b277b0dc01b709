// game/actions/random_sounds.h
// Ambient sound: plays a random clip of a list on this object's audio source, again and
// again, 1 to 5 seconds apart (counted from the start of each clip).
#pragma once

#include <vector>

#include "engine/audio/audio_clip_ref.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/reflect.h"

namespace game {

class RandomSounds final : public engine::Component {
public:
    // The draw never picks the last entry (it comes from the first count - 1); with a
    // single clip that one always plays.
    std::vector<engine::AudioClipRef> sounds;
    engine::Ref<engine::AudioSource> audio;   // this object's source, taken when first enabled

    // Plays one clip once, over whatever is playing, and schedules itself again. Nothing
    // cancels the loop; an empty list plays nothing and ends it.
    void PlaySounds();

    static void reflect(engine::Reflect<RandomSounds>& r);

protected:
    void Awake() override;
    void OnEnable() override;

private:
    void scheduleNext();
    bool enabledBefore_ = false;
};

}  // namespace game
