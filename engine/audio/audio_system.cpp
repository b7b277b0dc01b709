// engine/audio/audio_system.cpp
#include "engine/audio/audio_system.h"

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

void AudioSystem::stop(VoiceId id) {
    if (output_ && id) output_->stop(id);
}

}  // namespace engine
