// engine/render/sdl_legacy/text_painter.h
// Text through SDL2_ttf: the font opened on first use, one size at a time as asked; each
// string rendered once into a texture and kept while it is drawn. Without a usable font,
// one error line is logged and text is skipped.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>

#include <SDL.h>
#include <glm/glm.hpp>

typedef struct _TTF_Font TTF_Font;

namespace engine::sdl_legacy {

class TextPainter {
public:
    explicit TextPainter(std::string fontPath) : fontPath_(std::move(fontPath)) {}
    ~TextPainter();
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;

    void beginFrame(SDL_Renderer* renderer);
    // Draws `text` at `pixelSize`, wrapped at the box's width and centred in the box
    // (pixels, top-left origin). True when something was drawn.
    bool draw(const std::string& text, int pixelSize, glm::vec4 color, glm::vec2 boxMin, glm::vec2 boxMax);
    // False once the font failed to open.
    bool available() const { return !failed_; }
    void clear();

    static constexpr int kMaxPixelSize = 512;
    static constexpr std::uint64_t kKeepFrames = 120;

private:
    struct Key {
        std::string text;
        int size;
        int wrap;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            return std::hash<std::string>()(k.text) ^ (static_cast<std::size_t>(k.size) * 0x9e3779b97f4a7c15ull) ^
                   (static_cast<std::size_t>(k.wrap) << 20);
        }
    };
    struct Rendered {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        std::uint64_t lastUsed = 0;
    };
    TTF_Font* font(int size);

    std::string fontPath_;
    bool ttfInit_ = false;
    bool failed_ = false;
    SDL_Renderer* renderer_ = nullptr;
    std::uint64_t frame_ = 0;
    std::map<int, TTF_Font*> fonts_;
    std::unordered_map<Key, Rendered, KeyHash> rendered_;
    Key probe_;   // reused so a lookup of a cached string allocates nothing
};

}  // namespace engine::sdl_legacy
