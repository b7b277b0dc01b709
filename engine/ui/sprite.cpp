// engine/ui/sprite.cpp
#include "engine/ui/sprite.h"

#include <algorithm>

namespace engine {

// Makes sprites whose region stays inside their texture. Reading a scene field takes the whole
// picture through the same path, then adds the file path that Create leaves empty.
Sprite Sprite::Create(std::shared_ptr<const Texture> texture, glm::vec4 rect, glm::vec2 pivot) {
    Sprite s;
    if (texture) {
        const glm::vec2 size(static_cast<float>(texture->width), static_cast<float>(texture->height));
        const glm::vec2 lo = glm::clamp(glm::vec2(rect.x, rect.y), glm::vec2(0), size);
        // Clamping from `lo` keeps the size from going negative: on a 100-wide texture, x 90 with
        // width 20 gives width 10, and x 120 gives 0.
        const glm::vec2 hi = glm::clamp(glm::vec2(rect.x + rect.z, rect.y + rect.w), lo, size);
        s.rect = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }
    s.texture = std::move(texture);
    s.pivot = pivot;
    return s;
}

void Codec<Sprite>::read(const nlohmann::json& j, Sprite& out, LoadContext& cx, const std::string& p) {
    std::string path;
    std::shared_ptr<const Texture> texture;
    // A failed read leaves `out` as it was.
    if (!detail::readPicture(j, path, texture, cx, p)) return;
    out = texture ? Sprite::Create(texture, glm::vec4(0, 0, texture->width, texture->height)) : Sprite{};
    out.path = std::move(path);
}

}  // namespace engine
