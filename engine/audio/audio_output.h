// engine/audio/audio_output.h
// Where sound actually goes. Headless runs have none and are silent; a front end (SDL)
// implements this and plugs it into the AudioSystem. Every call comes on the main thread;
// an implementation hands the work to its own mixer.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/audio/audio_clip.h"

namespace engine {

using VoiceId = std::uint32_t;

// What a sound is, for the player's volume settings: the music, or everything else.
enum class AudioCategory : std::uint8_t { effects = 0, music = 1 };
constexpr int kAudioCategories = 2;

// One sound starting to play.
struct Voice {
    VoiceId id = 0;
    std::shared_ptr<const AudioClip> clip;
    // Relative to the content folder; empty where it is the clip's own path, which saves a
    // copy per sound started.
    std::string path;
    float volume = 1;          // 0..1
    bool loop = false;
    float spatialBlend = 0;    // 0 flat, 1 fully positional
    glm::vec3 position{0};     // the source's world position when it started
    AudioCategory category = AudioCategory::effects;

    // The clip's path, for the trace and for outputs that name what they play.
    std::string_view clipPath() const { return path.empty() && clip ? std::string_view(clip->path) : std::string_view(path); }
};

// The scene's ears (the active AudioListener): a positional voice is heard from where it is
// relative to them, fainter with distance and to the side it is on.
struct ListenerPose {
    glm::vec3 position{0};
    glm::vec3 right{1, 0, 0};
};

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // A voice that is not looping ends on its own at the end of its clip.
    virtual void start(const Voice& voice) = 0;
    virtual void stop(VoiceId id) = 0;
    // The global audio pause: every voice holds its place while paused.
    virtual void setPaused(bool paused) = 0;
    // Where the listener is now; none: every voice is heard flat.
    virtual void setListener(const std::optional<ListenerPose>&) {}
    // Where a positional voice's source is now (it was at Voice::position when it started).
    virtual void move(VoiceId, glm::vec3) {}
    // Every voice of the category, playing or to come, at `gain` (0..1) times its own volume.
    virtual void setCategoryGain(AudioCategory, float) {}
};

}  // namespace engine
