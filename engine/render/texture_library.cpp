// engine/render/texture_library.cpp
#include "engine/render/texture_library.h"

#include "engine/core/settings.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/ui/texture_cache.h"

namespace engine {

// Keeps one device texture for each pair of picture and use, made on first request and reused
// until it ages out. beginFrame advances the counter that get stamps on entries, so it belongs
// once before each frame's requests. Pictures loaded by path are held strongly in byPath_, so
// their textures go through disuse alone and are uploaded again from memory when next asked for.
TextureLibrary::TextureLibrary(gl::Device& device) : device_(device) {
    const std::uint8_t white[4] = {255, 255, 255, 255};
    white_ = device_.createTexture({1, 1, gl::TextureFormat::rgba8, false, false, false, "white"}, white);
}

TextureLibrary::~TextureLibrary() {
    for (auto& [key, e] : entries_) device_.destroy(e.texture);
    device_.destroy(white_);
}

void TextureLibrary::beginFrame() {
    ++frame_;
    for (auto it = entries_.begin(); it != entries_.end();) {
        Entry& e = it->second;
        // An entry last used in frame 10 stays through frame 130 and goes in frame 131.
        if (!e.picture.expired() && frame_ - e.lastUsed <= kKeepFrames) {
            ++it;
            continue;
        }
        device_.destroy(e.texture);
        it = entries_.erase(it);
    }
}

gl::TextureHandle TextureLibrary::get(const std::shared_ptr<const Texture>& picture, TextureUse use) {
    // Four bytes a pixel must be there, or the upload would read past the end: 2 by 2 needs 16.
    if (!picture || picture->width <= 0 || picture->height <= 0 ||
        picture->pixels.size() < static_cast<std::size_t>(picture->width) * static_cast<std::size_t>(picture->height) * 4)
        return {};
    Entry& e = entries_[Key{picture.get(), use}];
    // A new entry's weak pointer is empty, so first use and a reused address both upload here.
    if (e.picture.lock() != picture) {
        device_.destroy(e.texture);
        const bool surface = use == TextureUse::surface;
        e.texture = device_.createTexture({picture->width, picture->height,
                                           surface ? gl::TextureFormat::srgba8 : gl::TextureFormat::rgba8, true, surface,
                                           true, surface ? "mesh picture" : "UI picture"},
                                          picture->pixels.data());
        // Set even when the upload failed, so a picture in steady use is not tried again every
        // frame.
        e.picture = picture;
    }
    e.lastUsed = frame_;
    return e.texture;
}

gl::TextureHandle TextureLibrary::content(World& world, const std::string& path) {
    if (path.empty() || failed_.count(path)) return {};
    auto it = byPath_.find(path);
    if (it == byPath_.end()) {
        std::string error;
        auto picture = TextureCache::load(world.service<Settings>().contentDir, path, error);
        if (!picture) {
            log().error("mesh texture " + path + " is not drawn: " + error);
            failed_.insert(path);
            return {};
        }
        it = byPath_.emplace(path, std::move(picture)).first;
    }
    return get(it->second, TextureUse::surface);
}

}  // namespace engine
