// engine/audio/audio_system.cpp
#include "engine/audio/audio_system.h"

#include <algorithm>

#include "engine/log/trace.h"

namespace engine {

AudioSystem::AudioSystem(World& world) : world_(world) {
    hook_ = world_.addHook(Phase::FrameStart, [this] {
        if (!paused_) clock_ += world_.unscaledDeltaTime();
    });
}

AudioSystem::~AudioSystem() { world_.removeHook(hook_); }

void AudioSystem::setPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (output_) output_->setPaused(paused);
}

void AudioSystem::setOutput(AudioOutput* output) {
    output_ = output;
    if (output_) output_->setPaused(paused_);
}

VoiceId AudioSystem::start(Voice voice) {
    voice.id = nextVoice_++;
    if (nextVoice_ == 0) nextVoice_ = 1;
    world_.service<Trace>().write("sound", {{"clip", voice.path}});
    if (output_) output_->start(voice);
    return voice.id;
}

void AudioSystem::playMusic(const AudioClipRef& clip, float volume) {
    if (clip && clip.path == musicPath_) return;
    if (musicVoice_) stop(musicVoice_);
    musicVoice_ = 0;
    musicPath_.clear();
    if (!clip) return;
    Voice v;
    v.clip = clip.clip;
    v.path = clip.path;
    v.volume = std::clamp(volume, 0.0f, 1.0f);
    v.loop = true;
    musicVoice_ = start(std::move(v));
    musicPath_ = clip.path;
}

void AudioSystem::stop(VoiceId id) {
    if (output_ && id) output_->stop(id);
}

}  // namespace engine
