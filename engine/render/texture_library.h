// engine/render/texture_library.h
// Decoded pictures on the GL device, uploaded once each: as surface textures (sRGB, mipmapped,
// repeating: for meshes) or UI textures (taken as they are, clamped). An entry goes when its
// picture is gone or has not been drawn for a while. Mesh pictures named by content path are
// read once; one that cannot be read is reported once and not tried again.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>

#include "engine/render/gl/device.h"
#include "engine/ui/texture.h"

namespace engine {

class World;

enum class TextureUse { surface, ui };

class TextureLibrary {
public:
    explicit TextureLibrary(gl::Device& device);
    ~TextureLibrary();
    TextureLibrary(const TextureLibrary&) = delete;
    TextureLibrary& operator=(const TextureLibrary&) = delete;

    // Ages the entries; those not drawn for kKeepFrames frames, or whose picture is gone, go.
    void beginFrame();
    // The picture's texture; an invalid handle for no picture or a failed upload.
    gl::TextureHandle get(const std::shared_ptr<const Texture>& picture, TextureUse use);
    // A picture under the content folder as a surface texture; invalid (after one error line
    // naming it) when it cannot be read.
    gl::TextureHandle content(World& world, const std::string& path);
    // One white texel: what a plain colour is drawn with.
    gl::TextureHandle white() const { return white_; }

    static constexpr std::uint64_t kKeepFrames = 120;

private:
    struct Key {
        const Texture* picture;
        TextureUse use;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            return std::hash<const void*>()(k.picture) ^ static_cast<std::size_t>(k.use);
        }
    };
    struct Entry {
        std::weak_ptr<const Texture> picture;   // tells a new picture at a reused address apart
        gl::TextureHandle texture;
        std::uint64_t lastUsed = 0;
    };

    gl::Device& device_;
    gl::TextureHandle white_;
    std::uint64_t frame_ = 0;
    std::unordered_map<Key, Entry, KeyHash> entries_;
    std::unordered_map<std::string, std::shared_ptr<const Texture>> byPath_;
    std::set<std::string> failed_;
};

}  // namespace engine
