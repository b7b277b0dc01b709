// engine/ui/texture_asset.h
// A picture-typed scene field (a raw image's texture): in files, a path relative to the
// content folder, or null; in code, the decoded texture, which may also come from a
// download (Texture::decode) and then has no path.
#pragma once

#include <memory>
#include <string>

#include "engine/reflect/codec.h"
#include "engine/ui/texture.h"

namespace engine {

struct TextureAsset {
    std::string path;                        // empty when made at run time
    std::shared_ptr<const Texture> texture;  // null: no picture

    TextureAsset() = default;
    TextureAsset(std::shared_ptr<const Texture> t) : texture(std::move(t)) {}

    explicit operator bool() const { return texture != nullptr; }
    int width() const { return texture ? texture->width : 0; }
    int height() const { return texture ? texture->height : 0; }
};

namespace detail {
// Reads a picture path field: null or "" is no picture; otherwise the file must decode.
bool readPicture(const nlohmann::json& j, std::string& path, std::shared_ptr<const Texture>& texture,
                 LoadContext& cx, const std::string& pointer);
inline nlohmann::json writePicture(const std::string& path) {
    return path.empty() ? nlohmann::json(nullptr) : nlohmann::json(path);
}
}  // namespace detail

template <>
struct Codec<TextureAsset> {
    static constexpr FieldKind kind = FieldKind::Value;
    static void read(const nlohmann::json& j, TextureAsset& out, LoadContext& cx, const std::string& p) {
        detail::readPicture(j, out.path, out.texture, cx, p);
    }
    static nlohmann::json write(const TextureAsset& t, const WriteContext&) { return detail::writePicture(t.path); }
};

}  // namespace engine
