// game/actions/random_sounds.cpp
#include "game/actions/random_sounds.h"

#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace game {

namespace {
constexpr float kMinGap = 1, kMaxGap = 5;   // seconds from one clip's start to the next
constexpr float kSpatialBlend = 0.99f;      // nearly fully positional
}  // namespace

void RandomSounds::reflect(engine::Reflect<RandomSounds>& r) {
    r.field("sounds", &RandomSounds::sounds).op("PlaySounds", &RandomSounds::PlaySounds);
}

// The component needs an audio source beside it; a scene that forgot one gets one here,
// as an authoring tool would have added it with the component.
void RandomSounds::Awake() {
    if (!GetComponent<engine::AudioSource>()) gameObject().AddComponent<engine::AudioSource>();
}

void RandomSounds::OnEnable() {
    if (enabledBefore_) return;
    enabledBefore_ = true;
    audio = GetComponent<engine::AudioSource>();
    audio->spatialBlend = kSpatialBlend;
    scheduleNext();
}

void RandomSounds::PlaySounds() {
    if (sounds.empty()) return;
    const int last = static_cast<int>(sounds.size()) - 1;
    const int pick = world().service<engine::Random>().Range(0, last);   // 0 when there is one clip
    audio->PlayOneShot(sounds[static_cast<std::size_t>(pick)]);
    scheduleNext();
}

void RandomSounds::scheduleNext() { Schedule("PlaySounds", world().service<engine::Random>().Range(kMinGap, kMaxGap)); }

}  // namespace game
