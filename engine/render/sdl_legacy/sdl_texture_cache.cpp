// engine/render/sdl_legacy/sdl_texture_cache.cpp
#include "engine/render/sdl_legacy/sdl_texture_cache.h"

#include <vector>

namespace engine::sdl_legacy {
namespace {

// SDL's software renderer samples a texture with a side under 3 pixels wrongly in geometry
// (the whole quad takes one texel), so such pictures go up with each pixel repeated; the
// coordinates are relative, so nothing else changes.
constexpr int kMinSide = 4;

// Both sides must be above 0, which get checks, as they are divisors here. The repeat count rounds
// up: width 1 is repeated 4 times, width 2 twice, and width 3 twice to make 6.
SDL_Texture* upload(SDL_Renderer* renderer, const Texture& picture) {
    const int kx = picture.width < kMinSide ? (kMinSide + picture.width - 1) / picture.width : 1;
    const int ky = picture.height < kMinSide ? (kMinSide + picture.height - 1) / picture.height : 1;
    const int w = picture.width * kx, h = picture.height * ky;
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) return nullptr;
    if (kx == 1 && ky == 1) {
        SDL_UpdateTexture(t, nullptr, picture.pixels.data(), w * 4);
    } else {
        // Each target pixel copies the source pixel at (x / kx, y / ky), so whole blocks share one
        // colour.
        std::vector<std::uint8_t> big(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 4; ++c)
                    big[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4 +
                        static_cast<std::size_t>(c)] =
                        picture.pixels[(static_cast<std::size_t>(y / ky) * static_cast<std::size_t>(picture.width) +
                                        static_cast<std::size_t>(x / kx)) * 4 + static_cast<std::size_t>(c)];
        SDL_UpdateTexture(t, nullptr, big.data(), w * 4);
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

}  // namespace

void SdlTextureCache::beginFrame(SDL_Renderer* renderer) {
    if (renderer != renderer_) {
        // The old textures must go before the pointer changes, as they belong to the old renderer.
        clear();
        renderer_ = renderer;
    }
    ++frame_;
    for (auto it = entries_.begin(); it != entries_.end();) {
        // An entry last used in frame 10 survives frame 130 (a gap of 120) and goes in frame 131.
        if (it->second.picture.expired() || frame_ - it->second.lastUsed > kKeepFrames) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

// The pointer stays owned by the cache and may be destroyed by a later beginFrame or clear, so
// callers should ask again each frame.
SDL_Texture* SdlTextureCache::get(const std::shared_ptr<const Texture>& picture) {
    if (!picture || !renderer_ || picture->width <= 0 || picture->height <= 0 ||
        picture->pixels.size() < static_cast<std::size_t>(picture->width) * static_cast<std::size_t>(picture->height) * 4)
        return nullptr;
    Entry& e = entries_[picture.get()];
    // True for a fresh entry, and for one whose picture died and left its address to another. A
    // failed upload is stored as well, so it is not repeated while the entry lives.
    if (e.picture.lock() != picture) {
        if (e.texture) SDL_DestroyTexture(e.texture);
        e.texture = upload(renderer_, *picture);
        e.picture = picture;
    }
    e.lastUsed = frame_;
    return e.texture;
}

// The renderer and the frame count stay as they are; a later get uploads again.
void SdlTextureCache::clear() {
    for (auto& [key, e] : entries_)
        if (e.texture) SDL_DestroyTexture(e.texture);
    entries_.clear();
}

}  // namespace engine::sdl_legacy
