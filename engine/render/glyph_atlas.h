// engine/render/glyph_atlas.h
// Text as glyphs from one atlas picture: each glyph is rasterised by SDL2_ttf once per pixel
// size, at the size it is shown (so text stays crisp however the UI is scaled), and packed
// into shelves of a one-channel atlas, for the regular font and its bold weight. Lines are
// laid out with the font's advances and kerning, wrapped at word boundaries to a width and
// centred.
//
// When the atlas is full it is emptied and filled again with what is asked for next; a
// caller that laid text out before that (see generation()) lays it out again. Without a
// usable regular font, one error line is logged and no text is laid out; without the bold
// one, one error line and bold text is laid out regular.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

typedef struct _TTF_Font TTF_Font;

namespace engine {

class GlyphAtlas {
public:
    static constexpr int kSide = 1024;          // atlas texels per side
    static constexpr int kMaxPixelSize = 256;   // larger text is drawn at this size

    GlyphAtlas(std::string fontPath, std::string boldFontPath);
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // A glyph placed on the picture: pixels (top-left origin) and atlas coordinates (0..1).
    struct Quad {
        glm::vec2 min, max;
        glm::vec2 uvMin, uvMax;
    };

    // Lays `text` (UTF-8) out at `pixelSize`, wrapped at `wrapWidth` pixels (0: no wrapping)
    // and centred in the box [boxMin, boxMax]; appends its glyphs to `out`. False when nothing
    // can be laid out (no font, empty text).
    bool layout(std::string_view text, int pixelSize, bool bold, float wrapWidth, glm::vec2 boxMin, glm::vec2 boxMax,
                std::vector<Quad>& out);

    bool available() const { return !failed_; }
    // The atlas's texels (one byte of coverage each, rows from the top) and the rows changed
    // since the last markClean().
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    bool dirty() const { return dirtyMax_ > dirtyMin_; }
    int dirtyFrom() const { return dirtyMin_; }
    int dirtyTo() const { return dirtyMax_; }
    void markClean() { dirtyMin_ = dirtyMax_ = 0; }
    // Counts the times the atlas was emptied; quads laid out under an older one are stale.
    std::uint32_t generation() const { return generation_; }

private:
    struct Glyph {
        glm::ivec2 offset{0};    // of the bitmap from the pen position at the line's top
        glm::ivec2 size{0};      // 0: nothing to draw (a space)
        glm::ivec2 at{0};        // in the atlas
        int advance = 0;
    };
    struct Font {
        TTF_Font* font = nullptr;
        int lineSkip = 0;
        int height = 0;
        std::unordered_map<char32_t, Glyph> glyphs;
    };

    bool layoutOnce(std::string_view text, int pixelSize, bool bold, float wrapWidth, glm::vec2 boxMin,
                    glm::vec2 boxMax, std::vector<Quad>& out);
    Font* font(int pixelSize, bool bold);
    const Glyph& glyph(Font& f, char32_t c);
    bool place(glm::ivec2 size, glm::ivec2& at);
    void reset();

    std::string fontPath_, boldFontPath_;
    bool ttfStarted_ = false;
    bool failed_ = false;
    bool boldFailed_ = false;
    std::map<std::pair<int, bool>, Font> fonts_;   // by pixel size and weight
    std::vector<std::uint8_t> pixels_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    int dirtyMin_ = 0, dirtyMax_ = 0;
    std::uint32_t generation_ = 0;

    // Reused by layout so that laying out known text allocates nothing.
    struct Placed {
        Glyph glyph;   // a copy: emptying the atlas part way must not leave it dangling
        int x;
    };
    std::vector<char32_t> codes_;
    std::vector<Placed> line_;
    std::vector<std::pair<std::size_t, std::size_t>> lines_;   // [begin, end) of codes_
};

}  // namespace engine
