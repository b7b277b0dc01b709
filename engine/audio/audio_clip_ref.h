// engine/audio/audio_clip_ref.h
// An audio-clip field of a component: the path relative to the content folder, as scenes
// write it ("audio/click.wav", "music/menu.ogg"), and the clip through the AudioClipCache.
// A scene naming a file that is missing or cannot be decoded still loads: the field gets
// one error line naming the file and keeps its path without a clip, so it plays nothing.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/reflect/codec.h"

namespace engine {

struct AudioClipRef {
    std::string path;
    std::shared_ptr<const AudioClip> clip;

    explicit operator bool() const { return clip != nullptr; }
    double length() const { return clip ? clip->length() : 0.0; }

    // For code: the clip at `path` under `contentDir`; empty with `error` set on failure.
    static AudioClipRef load(const std::filesystem::path& contentDir, const std::string& path, std::string& error);
};

template <>
struct Codec<AudioClipRef> {
    static constexpr FieldKind kind = FieldKind::Value;
    static void read(const nlohmann::json& j, AudioClipRef& out, LoadContext& cx, const std::string& p);
    static nlohmann::json write(const AudioClipRef& c, const WriteContext&) {
        return c.path.empty() ? nlohmann::json(nullptr) : nlohmann::json(c.path);
    }
};

}  // namespace engine
