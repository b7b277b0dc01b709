// engine/audio/audio_system.cpp
#include "engine/audio/audio_system.h"

#include <algorithm>

#include "engine/audio/audio_listener.h"
#include "engine/core/transform.h"
#include "engine/log/trace.h"

namespace engine {

// Keeps the audio clock and passes voices, gains and the listener on to an output that may be
// absent. Two world hooks drive it: one advances the clock at frame start unless paused, the other
// runs place() before drawing. start() hands out the ids that stop() and follow() take, and
// playMusic() is built on start() and stop(). The hooks capture this, so the destructor has to
// remove both.
AudioSystem::AudioSystem(World& world) : world_(world) {
    hook_ = world_.addHook(Phase::FrameStart, [this] {
        if (!paused_) clock_ += world_.unscaledDeltaTime();
    });
    placeHook_ = world_.addHook(Phase::Render, [this] { place(); });
}

AudioSystem::~AudioSystem() {
    world_.removeHook(hook_);
    world_.removeHook(placeHook_);
}

void AudioSystem::follow(VoiceId id, Transform& source, double end) {
    followed_.push_back({id, &source, end, source.position()});
}

void AudioSystem::addListener(AudioListener& l) { listeners_.push_back(&l); }

void AudioSystem::removeListener(AudioListener& l) {
    // Also sweeps out listeners that are already gone, whichever one is being removed.
    std::erase_if(listeners_, [&](const Ref<AudioListener>& r) { return !r || r.get() == &l; });
}

AudioListener* AudioSystem::listener() const {
    for (const Ref<AudioListener>& l : listeners_)
        if (l && l->isActiveAndEnabled()) return l.get();
    return nullptr;
}

void AudioSystem::place() {
    // Runs before the output check so that the list also shrinks when there is no output. A voice
    // is still followed while the clock equals its end.
    std::erase_if(followed_, [&](const Followed& f) { return !f.source || clock_ > f.end; });
    if (!output_) return;
    std::optional<ListenerPose> pose;
    if (const AudioListener* l = listener()) pose = ListenerPose{l->transform().position(), l->transform().right()};
    // The first test settles the case where only one side has a pose, so heard_ is read only when
    // both do.
    const bool changed = pose.has_value() != heard_.has_value() ||
                         (pose && (pose->position != heard_->position || pose->right != heard_->right));
    if (changed) {
        heard_ = pose;
        output_->setListener(pose);
    }
    for (Followed& f : followed_) {
        const glm::vec3 p = f.source->position();
        // last begins as the position at follow(), so a source that never moves sends nothing.
        if (p == f.last) continue;
        f.last = p;
        output_->move(f.id, p);
    }
}

void AudioSystem::setPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (output_) output_->setPaused(paused);
}

void AudioSystem::setOutput(AudioOutput* output) {
    output_ = output;
    // Makes the next place() send the listener to the new output even if it has not moved.
    heard_.reset();
    if (output_) output_->setPaused(paused_);
    sendGains();
}

void AudioSystem::setCategoryVolume(AudioCategory category, float volume) {
    volumes_[static_cast<std::size_t>(category)] = std::clamp(volume, 0.0f, 1.0f);
    sendGains();
}

void AudioSystem::setMuted(bool muted) {
    muted_ = muted;
    sendGains();
}

void AudioSystem::sendGains() const {
    if (!output_) return;
    for (int c = 0; c < kAudioCategories; ++c)
        output_->setCategoryGain(static_cast<AudioCategory>(c), muted_ ? 0.0f : volumes_[static_cast<std::size_t>(c)]);
}

VoiceId AudioSystem::start(Voice voice) {
    voice.id = nextVoice_++;
    // Id 0 means no voice, so a counter that comes round to 0 skips it.
    if (nextVoice_ == 0) nextVoice_ = 1;
    // Building a trace line costs allocations; a game with no trace to write makes none.
    if (Trace& trace = world_.service<Trace>(); trace.wanted()) trace.write("sound", {{"clip", voice.clipPath()}});
    if (output_) output_->start(voice);
    return voice.id;
}

void AudioSystem::playMusic(const AudioClipRef& clip, float volume) {
    // Returns before volume is read, so a track that is already playing keeps the volume it
    // started with.
    if (clip && clip.path == musicPath_) return;
    // Ends the old track before the test for an empty clip, which is how an empty clip stops the
    // music.
    if (musicVoice_) stop(musicVoice_);
    musicVoice_ = 0;
    musicPath_.clear();
    if (!clip) return;
    Voice v;
    v.clip = clip.clip;
    if (clip.clip->path != clip.path) v.path = clip.path;
    v.volume = std::clamp(volume, 0.0f, 1.0f);
    v.loop = true;
    v.category = AudioCategory::music;
    musicVoice_ = start(std::move(v));
    musicPath_ = clip.path;
}

void AudioSystem::stop(VoiceId id) {
    std::erase_if(followed_, [id](const Followed& f) { return f.id == id; });
    if (output_ && id) output_->stop(id);
}

}  // namespace engine
