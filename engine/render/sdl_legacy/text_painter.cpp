// engine/render/sdl_legacy/text_painter.cpp
#include "engine/render/sdl_legacy/text_painter.h"

#include <algorithm>
#include <cmath>

#include <SDL_ttf.h>

#include "engine/log/log.h"

namespace engine::sdl_legacy {

// The order matters: fonts have to be closed while the font library is still running, and TTF_Quit
// is called only if this object's TTF_Init succeeded. The textures go first, so the renderer must
// still exist here.
TextPainter::~TextPainter() {
    clear();
    for (auto& [size, f] : fonts_) TTF_CloseFont(f);
    if (ttfInit_) TTF_Quit();
}

void TextPainter::clear() {
    for (auto& [key, r] : rendered_)
        if (r.texture) SDL_DestroyTexture(r.texture);
    rendered_.clear();
}

void TextPainter::beginFrame(SDL_Renderer* renderer) {
    if (renderer != renderer_) {
        clear();
        renderer_ = renderer;
    }
    ++frame_;
    for (auto it = rendered_.begin(); it != rendered_.end();) {
        // Only rendered strings age; opened fonts stay until the destructor.
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = rendered_.erase(it);
        } else {
            ++it;
        }
    }
}

// One failure at any size sets failed_, and from then on no size is handed out, not even one
// opened before. Strings already in rendered_ can still be drawn, since draw looks there first.
TTF_Font* TextPainter::font(int size) {
    if (failed_) return nullptr;
    if (auto it = fonts_.find(size); it != fonts_.end()) return it->second;
    if (!ttfInit_) {
        if (TTF_Init() != 0) {
            failed_ = true;
            log().error(std::string("text is not drawn: the font library did not start: ") + TTF_GetError());
            return nullptr;
        }
        ttfInit_ = true;
    }
    TTF_Font* f = TTF_OpenFont(fontPath_.c_str(), size);
    if (!f) {
        failed_ = true;
        log().error("text is not drawn: cannot open the font " + fontPath_ + ": " + TTF_GetError());
        return nullptr;
    }
    fonts_.emplace(size, f);
    return f;
}

// The key is text, size and wrap width; colour and box position are left out, so moving or fading
// text reuses its texture.
bool TextPainter::draw(const std::string& text, int pixelSize, glm::vec4 color, glm::vec2 boxMin, glm::vec2 boxMax) {
    if (text.empty() || !renderer_ || pixelSize < 1 || color.w <= 0) return false;
    pixelSize = std::min(pixelSize, kMaxPixelSize);
    // A box with its corners swapped gives 0 here; a negative width would turn into a huge one in
    // the cast to Uint32.
    const int wrap = std::max(0, static_cast<int>(std::lround(boxMax.x - boxMin.x)));
    probe_.text.assign(text);
    probe_.size = pixelSize;
    probe_.wrap = wrap;
    auto it = rendered_.find(probe_);
    if (it == rendered_.end()) {
        TTF_Font* f = font(pixelSize);
        if (!f) return false;
        // Rendered white once; the colour is applied when drawing, so a fade costs nothing.
        SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                        static_cast<Uint32>(wrap));
        Rendered r;
        if (s) {
            r.texture = SDL_CreateTextureFromSurface(renderer_, s);
            r.width = s->w;
            r.height = s->h;
            SDL_FreeSurface(s);
            if (r.texture) SDL_SetTextureBlendMode(r.texture, SDL_BLENDMODE_BLEND);
        }
        // Stored even when rendering failed, with a null texture, so a string that cannot be
        // rendered is not tried again each frame.
        it = rendered_.emplace(probe_, r).first;
    }
    Rendered& r = it->second;
    r.lastUsed = frame_;
    if (!r.texture) return false;
    const auto byte = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    SDL_SetTextureColorMod(r.texture, byte(color.x), byte(color.y), byte(color.z));
    SDL_SetTextureAlphaMod(r.texture, byte(color.w));
    const glm::vec2 centre = (boxMin + boxMax) * 0.5f;
    // Text 60 wide in a box 100 wide starts 20 in. Nothing is clipped: text larger than the box
    // sticks out equally on both sides.
    const SDL_FRect dst{centre.x - static_cast<float>(r.width) * 0.5f, centre.y - static_cast<float>(r.height) * 0.5f,
                        static_cast<float>(r.width), static_cast<float>(r.height)};
    SDL_RenderCopyF(renderer_, r.texture, nullptr, &dst);
    return true;
}

}  // namespace engine::sdl_legacy
