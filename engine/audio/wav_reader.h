// engine/audio/wav_reader.h
// Decodes a RIFF/WAVE file held in memory: PCM, 8 or 16 bits, mono or stereo (also in the
// extensible header). Anything else, or a cut-off file, is refused with a reason that tells
// the level designer what to export instead.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/audio/audio_clip.h"

namespace engine {

// The clip, or nullptr with `error` set.
std::shared_ptr<AudioClip> readWav(std::span<const std::uint8_t> bytes, std::string& error);

}  // namespace engine
