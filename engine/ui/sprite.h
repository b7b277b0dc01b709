// engine/ui/sprite.h
// An image's picture: a region of a texture with a pivot. In files it is a path relative to
// the content folder (the whole picture, pivot at its centre) or null; code may cut one from
// any texture, a downloaded one included (Sprite::Create).
#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/ui/texture_asset.h"

namespace engine {

struct Sprite {
    std::string path;                        // empty when made at run time
    std::shared_ptr<const Texture> texture;  // null: no picture
    glm::vec4 rect{0};                       // x, y, width, height in texture pixels
    glm::vec2 pivot{0.5f};                   // 0..1 within the rect

    // The region is limited to the texture.
    static Sprite Create(std::shared_ptr<const Texture> texture, glm::vec4 rect, glm::vec2 pivot = glm::vec2(0.5f));

    explicit operator bool() const { return texture != nullptr; }
    float width() const { return rect.z; }
    float height() const { return rect.w; }
};

template <>
struct Codec<Sprite> {
    static constexpr FieldKind kind = FieldKind::Value;
    static void read(const nlohmann::json& j, Sprite& out, LoadContext& cx, const std::string& p);
    static nlohmann::json write(const Sprite& s, const WriteContext&) { return detail::writePicture(s.path); }
};

}  // namespace engine
