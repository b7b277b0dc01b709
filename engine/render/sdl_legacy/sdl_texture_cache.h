// engine/render/sdl_legacy/sdl_texture_cache.h
// Decoded pictures uploaded to one SDL renderer, once each. An entry goes when its picture
// is gone or has not been drawn for a while; all go when the renderer changes. Must be
// cleared (or destroyed) before its renderer is.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include <SDL.h>

#include "engine/ui/texture.h"

namespace engine::sdl_legacy {

class SdlTextureCache {
public:
    SdlTextureCache() = default;
    ~SdlTextureCache() { clear(); }
    SdlTextureCache(const SdlTextureCache&) = delete;
    SdlTextureCache& operator=(const SdlTextureCache&) = delete;

    // Switches to `renderer` (dropping every texture of another one) and ages the entries.
    void beginFrame(SDL_Renderer* renderer);
    // The picture's texture on the current renderer; nullptr for no picture or a failed upload.
    SDL_Texture* get(const std::shared_ptr<const Texture>& picture);
    void clear();

    // Frames an entry may go undrawn before it is let go.
    static constexpr std::uint64_t kKeepFrames = 120;

private:
    struct Entry {
        std::weak_ptr<const Texture> picture;   // tells a new picture at a reused address apart
        SDL_Texture* texture = nullptr;
        std::uint64_t lastUsed = 0;
    };
    SDL_Renderer* renderer_ = nullptr;
    std::uint64_t frame_ = 0;
    std::unordered_map<const Texture*, Entry> entries_;
};

}  // namespace engine::sdl_legacy
