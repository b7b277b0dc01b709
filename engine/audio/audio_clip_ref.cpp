// engine/audio/audio_clip_ref.cpp
#include "engine/audio/audio_clip_ref.h"

#include "engine/audio/audio_clip_cache.h"

namespace engine {

AudioClipRef AudioClipRef::load(const std::filesystem::path& contentDir, const std::string& path, std::string& error) {
    auto clip = AudioClipCache::load(contentDir / path, error);
    if (!clip) return {};
    return {path, std::move(clip)};
}

void Codec<AudioClipRef>::read(const nlohmann::json& j, AudioClipRef& out, LoadContext& cx, const std::string& p) {
    if (j.is_null()) {
        out = {};
        return;
    }
    if (!j.is_string()) {
        cx.error(p, "expected the path of a .wav file under the content folder, or null, got " + describeJson(j));
        return;
    }
    std::string error;
    AudioClipRef loaded = AudioClipRef::load(cx.contentDir, j.get<std::string>(), error);
    if (!loaded) {
        cx.error(p, "audio clip \"" + j.get<std::string>() + "\": " + error);
        return;
    }
    out = std::move(loaded);
}

}  // namespace engine
