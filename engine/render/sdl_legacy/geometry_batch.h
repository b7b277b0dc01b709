// engine/render/sdl_legacy/geometry_batch.h
// Triangles gathered for one SDL_RenderGeometry call: consecutive triangles with the same
// texture and blending go out together; a change flushes what was gathered. The vertex
// storage is kept from frame to frame.
#pragma once

#include <vector>

#include <SDL.h>

namespace engine::sdl_legacy {

class GeometryBatch {
public:
    void begin(SDL_Renderer* renderer) {
        renderer_ = renderer;
        vertices_.clear();
    }
    // Three vertices per triangle.
    void add(SDL_Texture* texture, bool blend, const SDL_Vertex* v, int count) {
        if (texture != texture_ || blend != blend_) {
            flush();
            texture_ = texture;
            blend_ = blend;
        }
        vertices_.insert(vertices_.end(), v, v + count);
    }
    void flush() {
        if (!vertices_.empty() && renderer_) {
            const SDL_BlendMode mode = blend_ ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
            if (texture_) SDL_SetTextureBlendMode(texture_, mode);
            else SDL_SetRenderDrawBlendMode(renderer_, mode);
            SDL_RenderGeometry(renderer_, texture_, vertices_.data(), static_cast<int>(vertices_.size()), nullptr, 0);
        }
        vertices_.clear();
    }

private:
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    bool blend_ = false;
    std::vector<SDL_Vertex> vertices_;
};

}  // namespace engine::sdl_legacy
