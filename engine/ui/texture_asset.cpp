// engine/ui/texture_asset.cpp
#include "engine/ui/texture_asset.h"

#include "engine/ui/texture_cache.h"

namespace engine::detail {

// Turns a JSON value into a path and a shared texture from TextureCache. Null or an empty string
// clears both outputs and counts as success. A wrong type or failed load is reported at `pointer`
// and returns false; the outputs are assigned last, so they keep their old values.
bool readPicture(const nlohmann::json& j, std::string& path, std::shared_ptr<const Texture>& texture,
                 LoadContext& cx, const std::string& pointer) {
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
        path.clear();
        texture.reset();
        return true;
    }
    if (!j.is_string()) {
        cx.error(pointer, "expected a picture path under the content folder or null, got " + describeJson(j));
        return false;
    }
    std::string error;
    auto t = TextureCache::load(cx.contentDir, j.get<std::string>(), error);
    if (!t) {
        cx.error(pointer, error);
        return false;
    }
    path = j.get<std::string>();
    texture = std::move(t);
    return true;
}

}  // namespace engine::detail
