// engine/audio/audio_clip_cache.h
// The process-wide cache of clips, by file: a WAV file is decoded once and shared by every
// scene and source that names it; an Ogg Vorbis file (.ogg) is checked once and streamed by
// each play. Either is read again only when it changes on disk (size or modification time).
// Failures are not cached. Main thread only.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"

namespace engine {

class AudioClipCache {
public:
    // The clip of `file`, or nullptr with `error` set (missing, unreadable, not a WAV or Ogg
    // Vorbis file we read). A clip read now keeps `path` (the name its scene gives it).
    static std::shared_ptr<const AudioClip> load(const std::filesystem::path& file, std::string& error,
                                                 const std::string& path = {});
    static void clear();

    // WAV files larger than this are refused rather than read into memory.
    static constexpr std::uintmax_t kMaxFileBytes = 64u << 20;
};

}  // namespace engine
