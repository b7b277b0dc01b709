// engine/audio/audio_clip_ref.cpp
#include "engine/audio/audio_clip_ref.h"

#include "engine/audio/audio_clip_cache.h"
#include "engine/log/log.h"

namespace engine {

AudioClipRef AudioClipRef::load(const std::filesystem::path& contentDir, const std::string& path, std::string& error) {
    auto clip = AudioClipCache::load(contentDir / path, error, path);
    if (!clip) return {};
    return {path, std::move(clip)};
}

void Codec<AudioClipRef>::read(const nlohmann::json& j, AudioClipRef& out, LoadContext& cx, const std::string& p) {
    if (j.is_null()) {
        out = {};
        return;
    }
    if (!j.is_string()) {
        cx.error(p, "expected the path of a .wav or .ogg file under the content folder, or null, got " + describeJson(j));
        return;
    }
    // A sound that cannot be had costs the scene its sound, not the scene: one error line,
    // and the field keeps the path (so the scene writes back as it was) with no clip.
    std::string error;
    const std::string path = j.get<std::string>();
    AudioClipRef loaded = AudioClipRef::load(cx.contentDir, path, error);
    if (!loaded) {
        log().error(cx.file + ": " + (p.empty() ? "/" : p) + ": audio clip \"" + path + "\": " + error +
                    "; it plays nothing");
        out = {path, nullptr};
        return;
    }
    out = std::move(loaded);
}

}  // namespace engine
