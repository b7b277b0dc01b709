// engine/audio/audio_clip_cache.h
// The process-wide cache of decoded clips, by file: a file is decoded once and shared by
// every scene and source that names it, and decoded again only when it changes on disk
// (size or modification time). Failures are not cached. Main thread only.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"

namespace engine {

class AudioClipCache {
public:
    // The decoded clip of `file`, or nullptr with `error` set (unreadable, not a WAV we read).
    static std::shared_ptr<const AudioClip> load(const std::filesystem::path& file, std::string& error);
    static void clear();

    // Files larger than this are refused rather than read into memory.
    static constexpr std::uintmax_t kMaxFileBytes = 64u << 20;
};

}  // namespace engine
