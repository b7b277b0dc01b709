// engine/audio/audio_source.cpp
#include "engine/audio/audio_source.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_system.h"
#include "engine/core/settings.h"
#include "engine/core/world.h"
#include "engine/log/log.h"

namespace engine {

// Starts voices on the world's AudioSystem and keeps a small record of each: its id, its start on
// the audio clock, its length and whether it loops. Nothing here is told when a clip ends;
// isPlaying and time work it out by comparing those records with the clock. Play owns the single
// main record, PlayOneShot adds to a list, and both go through start, which copies the source's
// settings into the voice. Stop, also run on disabling, ends and forgets them.
AudioSystem& AudioSource::audio() const { return world().service<AudioSystem>(); }

AudioSource::Playback AudioSource::start(const AudioClipRef& c, float gain, bool looping) {
    Voice v;
    v.clip = c.clip;
    if (!c.clip || c.clip->path != c.path) v.path = c.path;
    // The product is clamped, not the factors: volume 0.5 with gain 3 gives 1.5 and plays at 1.
    v.volume = std::clamp(volume * gain, 0.0f, 1.0f);
    v.loop = looping;
    v.spatialBlend = spatialBlend;
    v.position = transform().position();
    v.category = category;
    AudioSystem& a = audio();
    const VoiceId id = a.start(std::move(v));
    // A positional sound is heard from where its source goes while it plays.
    if (spatialBlend > 0) {
        // A loop has no end to give. A 0.5 s clip started at clock 2.0 passes 2.5, the moment it
        // runs out.
        if (looping)
            a.follow(id, transform());
        else
            a.follow(id, transform(), a.clock() + c.length());
    }
    return {id, a.clock(), c.length(), looping};
}

void AudioSource::Play() {
    // Comes before the checks below, so Play with an empty clip still ends the previous play.
    if (main_.voice) audio().stop(main_.voice);
    main_ = {};
    if (!clip || !isActiveAndEnabled()) return;
    main_ = start(clip, 1, loop);
}

void AudioSource::PlayOneShot(const AudioClipRef& shot, float volumeScale) {
    if (!shot || !isActiveAndEnabled()) return;
    const double now = audio().clock();
    // Finished one-shots are dropped here, at the next shot, which keeps the list from growing
    // with each one played.
    std::erase_if(oneShots_, [&](const Playback& p) { return !sounding(p, now); });
    oneShots_.push_back(start(shot, volumeScale, false));
}

void AudioSource::PlayOneShot(const std::string& path) {
    std::string error;
    AudioClipRef shot = AudioClipRef::load(world().service<Settings>().contentDir, path, error);
    if (!shot) {
        log().error("AudioSource on " + gameObject().path() + ": PlayOneShot: audio clip \"" + path + "\": " + error);
        return;
    }
    PlayOneShot(shot);
}

void AudioSource::Stop() {
    if (!main_.voice && oneShots_.empty()) return;
    AudioSystem& a = audio();
    if (main_.voice) a.stop(main_.voice);
    for (auto& p : oneShots_) a.stop(p.voice);
    main_ = {};
    oneShots_.clear();
}

bool AudioSource::isPlaying() const {
    if (!main_.voice && oneShots_.empty()) return false;
    const double now = audio().clock();
    return sounding(main_, now) ||
           std::any_of(oneShots_.begin(), oneShots_.end(), [&](const Playback& p) { return sounding(p, now); });
}

double AudioSource::time() const {
    if (!main_.voice) return 0;
    const double now = audio().clock();
    if (!sounding(main_, now)) return 0;
    const double t = now - main_.start;
    // A 1 s loop that has run for 5.25 s reports 0.25. The length check keeps fmod from dividing
    // by zero, which would give NaN.
    return main_.loop && main_.length > 0 ? std::fmod(t, main_.length) : t;
}

void AudioSource::OnEnable() {
    // The flag is spent on the first enable even if nothing plays then, so a clip assigned later
    // does not start by itself on re-enabling.
    if (!firstEnable_) return;
    firstEnable_ = false;
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::dumpState(nlohmann::json& out) const { out["isPlaying"] = isPlaying(); }

void AudioSource::reflect(Reflect<AudioSource>& r) {
    r.field("clip", &AudioSource::clip)
     .field("volume", &AudioSource::volume)
     .field("loop", &AudioSource::loop)
     .field("spatialBlend", &AudioSource::spatialBlend)
     .field("playOnAwake", &AudioSource::playOnAwake)
     .field("category", &AudioSource::category)
     .op("Play", &AudioSource::Play)
     .op<const std::string&>("PlayOneShot", &AudioSource::PlayOneShot)
     .op("Stop", &AudioSource::Stop);
}

}  // namespace engine
