// engine/render/glyph_atlas.cpp
#include "engine/render/glyph_atlas.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/log/log.h"

namespace engine {
namespace {

// Turns UTF-8 text into textured quads backed by a one-byte-per-texel atlas. layout() runs
// layoutOnce(), which decodes the text, breaks it into lines and centres them, asking glyph() for
// each character; glyph() rasterises on a cache miss and has place() find room. When no room is
// left, reset() empties the atlas for all fonts at once and raises generation_, which is how
// layout() learns that quads made earlier in the same call are stale. Fonts are opened on first
// use, one per size and weight, and stay open until the destructor.
constexpr int kPadding = 1;   // empty texels between glyphs, so filtering does not bleed

// The next code point of UTF-8 text; a malformed byte reads as U+FFFD and is passed alone.
char32_t nextCodePoint(std::string_view s, std::size_t& i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
        ++i;
        return b;
    }
    std::size_t extra;
    char32_t c;
    // The lead byte's top bits give the sequence length and its low bits start the value. E2 82
    // AC: extra is 2 and c starts as 2, becomes 0x82 after the second byte and 0x20AC after the
    // third.
    if ((b >> 5) == 6) extra = 1, c = b & 0x1f;
    else if ((b >> 4) == 14) extra = 2, c = b & 0x0f;
    else if ((b >> 3) == 30) extra = 3, c = b & 0x07;
    else {
        ++i;
        return 0xfffd;
    }
    // A sequence cut off by the end of the text must be caught here, before the loop below reads
    // past the view.
    if (i + extra >= s.size()) {
        ++i;
        return 0xfffd;
    }
    for (std::size_t k = 1; k <= extra; ++k) {
        const auto cont = static_cast<unsigned char>(s[i + k]);
        if ((cont >> 6) != 2) {
            ++i;
            return 0xfffd;
        }
        c = (c << 6) | (cont & 0x3f);
    }
    i += extra + 1;
    return c > 0x10ffff ? 0xfffd : c;
}

}  // namespace

GlyphAtlas::GlyphAtlas(std::string fontPath, std::string boldFontPath)
    : fontPath_(std::move(fontPath)),
      boldFontPath_(std::move(boldFontPath)),
      pixels_(static_cast<std::size_t>(kSide) * kSide, 0) {}

// Fonts have to be closed while the library is still running, so TTF_Quit comes last, and only if
// TTF_Init succeeded.
GlyphAtlas::~GlyphAtlas() {
    for (auto& [size, f] : fonts_)
        if (f.font) TTF_CloseFont(f.font);
    if (ttfStarted_) TTF_Quit();
}

// Finds or opens the font for a size and weight; null means no text at all. failed_ is tested
// before the cache, so one failure of the regular font stops every size, including those already
// open. The returned pointer stays good as fonts_ grows, since a std::map does not move its
// elements.
GlyphAtlas::Font* GlyphAtlas::font(int size, bool bold) {
    if (failed_) return nullptr;
    if (bold && boldFailed_) bold = false;
    if (auto it = fonts_.find({size, bold}); it != fonts_.end()) return &it->second;
    if (!ttfStarted_) {
        if (TTF_Init() != 0) {
            failed_ = true;
            log().error(std::string("text is not drawn: the font library did not start: ") + TTF_GetError());
            return nullptr;
        }
        ttfStarted_ = true;
    }
    const std::string& path = bold ? boldFontPath_ : fontPath_;
    TTF_Font* f = TTF_OpenFont(path.c_str(), size);
    if (!f && bold) {
        boldFailed_ = true;
        log().error("bold text is drawn regular: cannot open the font " + path + ": " + TTF_GetError());
        // Cannot loop: the retry asks for the regular weight, whose failure returns null. Later
        // bold requests are switched to regular above, so they share the regular cache entry.
        return font(size, false);
    }
    if (!f) {
        failed_ = true;
        log().error("text is not drawn: cannot open the font " + path + ": " + TTF_GetError());
        return nullptr;
    }
    Font& made = fonts_[{size, bold}];
    made.font = f;
    made.lineSkip = TTF_FontLineSkip(f);
    made.height = TTF_FontHeight(f);
    return &made;
}

// Empties the texels and every font's glyph cache together, because a cached position would
// otherwise point at cleared or reused texels. The fonts stay open, so Font pointers held by
// callers survive, but references to glyphs do not. All rows become dirty, so the cleared ones are
// uploaded too.
void GlyphAtlas::reset() {
    std::fill(pixels_.begin(), pixels_.end(), 0);
    for (auto& [size, f] : fonts_) f.glyphs.clear();
    shelfX_ = shelfY_ = shelfHeight_ = 0;
    dirtyMin_ = 0;
    dirtyMax_ = kSide;
    ++generation_;
}

// Shelf packing: glyphs go left to right, and a full row starts a new one below the tallest glyph
// of the last. A 10 by 12 glyph takes 11 by 13 texels, the padding lying right and below. False
// means no room is left below, or that the size could never fit.
bool GlyphAtlas::place(glm::ivec2 size, glm::ivec2& at) {
    const glm::ivec2 need = size + kPadding;
    if (need.x > kSide || need.y > kSide) return false;
    if (shelfX_ + need.x > kSide) {
        shelfY_ += shelfHeight_;
        shelfX_ = shelfHeight_ = 0;
    }
    if (shelfY_ + need.y > kSide) return false;
    at = {shelfX_, shelfY_};
    shelfX_ += need.x;
    shelfHeight_ = std::max(shelfHeight_, need.y);
    return true;
}

// Returns the cached glyph or rasterises it. The reference lasts only until the next reset(),
// which any later call may trigger, so callers copy what they keep.
const GlyphAtlas::Glyph& GlyphAtlas::glyph(Font& f, char32_t c) {
    if (auto it = f.glyphs.find(c); it != f.glyphs.end()) return it->second;
    Glyph g;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    const Uint32 code = static_cast<Uint32>(c);
    if (TTF_GlyphMetrics32(f.font, code, &minx, &maxx, &miny, &maxy, &advance) == 0) g.advance = advance;
    SDL_Surface* s = c == U' ' ? nullptr : TTF_RenderGlyph32_Blended(f.font, code, SDL_Color{255, 255, 255, 255});
    if (s) {
        SDL_LockSurface(s);
        // The coverage's bounding box; the surface starts at the pen (or left of it, for a
        // glyph that reaches back) at the line's top.
        glm::ivec2 lo(s->w, s->h), hi(-1, -1);
        const auto alpha = [&](int x, int y) {
            // The row step is in bytes, hence the pitch is applied before the cast to 32-bit
            // pixels. The glyph is rendered white, so the alpha byte alone holds its coverage.
            return static_cast<std::uint8_t>(reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch)[x] >> 24);
        };
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x)
                if (alpha(x, y)) {
                    lo = glm::min(lo, glm::ivec2(x, y));
                    hi = glm::max(hi, glm::ivec2(x, y));
                }
        // Leaves out blank glyphs and those too large even for an empty atlas. This also bounds
        // the retry below: after reset(), place() is sure to succeed.
        if (hi.x >= lo.x && hi.x - lo.x + 1 + kPadding <= kSide && hi.y - lo.y + 1 + kPadding <= kSide) {
            g.size = hi - lo + 1;
            // With minx -2 the surface begins 2 left of the pen, so ink in column 0 gets offset
            // -2; with minx 3 it begins at the pen, and ink in column 3 gets offset 3.
            g.offset = glm::ivec2(std::min(minx, 0) + lo.x, lo.y);
            glm::ivec2 at;
            if (!place(g.size, at)) {
                // Full: start again; what was laid out before is stale (generation()).
                SDL_UnlockSurface(s);
                SDL_FreeSurface(s);
                reset();
                return glyph(f, c);
            }
            g.at = at;
            for (int y = 0; y < g.size.y; ++y)
                for (int x = 0; x < g.size.x; ++x)
                    pixels_[static_cast<std::size_t>(at.y + y) * kSide + static_cast<std::size_t>(at.x + x)] = alpha(lo.x + x, lo.y + y);
            // An empty range is replaced, not widened: markClean() leaves both ends at 0, and
            // taking the minimum with that would make every later range start at row 0.
            if (dirtyMax_ <= dirtyMin_) {
                dirtyMin_ = at.y;
                dirtyMax_ = at.y + g.size.y;
            } else {
                dirtyMin_ = std::min(dirtyMin_, at.y);
                dirtyMax_ = std::max(dirtyMax_, at.y + g.size.y);
            }
        } else {
            g.size = {0, 0};
        }
        SDL_UnlockSurface(s);
        SDL_FreeSurface(s);
    }
    return f.glyphs.emplace(c, g).first->second;
}

bool GlyphAtlas::layout(std::string_view text, int pixelSize, bool bold, float wrapWidth, glm::vec2 boxMin,
                        glm::vec2 boxMax, std::vector<Quad>& out) {
    // Quads already in `out` belong to earlier calls, so a second pass cuts back to this length
    // and not to zero.
    const std::size_t before = out.size();
    const std::uint32_t generation = generation_;
    bool any = layoutOnce(text, pixelSize, bold, wrapWidth, boxMin, boxMax, out);
    if (generation != generation_) {
        // The atlas was emptied part way: lay out again into the fresh one (once; text that
        // alone overflows the atlas is drawn as far as it fits).
        out.resize(before);
        any = layoutOnce(text, pixelSize, bold, wrapWidth, boxMin, boxMax, out);
    }
    return any;
}

bool GlyphAtlas::layoutOnce(std::string_view text, int pixelSize, bool bold, float wrapWidth, glm::vec2 boxMin,
                            glm::vec2 boxMax, std::vector<Quad>& out) {
    if (text.empty() || pixelSize < 1) return false;
    Font* f = font(std::min(pixelSize, kMaxPixelSize), bold);
    if (!f) return false;
    // Above the size limit everything is measured at 256 and enlarged: size 512 gives scale 2, and
    // a wrap width of 300 pixels becomes 150 in font units.
    const float scale = pixelSize > kMaxPixelSize ? static_cast<float>(pixelSize) / kMaxPixelSize : 1.0f;

    codes_.clear();
    for (std::size_t i = 0; i < text.size();) codes_.push_back(nextCodePoint(text, i));

    // Lines: a hard break at '\n'; otherwise the last space that keeps the line within the width,
    // or, for a single word wider than that, the last letter that does.
    const float wrap = wrapWidth > 0 ? wrapWidth / scale : 0;
    lines_.clear();
    std::size_t start = 0;
    // Runs while start <= size, so a final newline still yields an empty last line: "a\n" gives
    // the ranges [0, 1) and [2, 2), and the block is centred as two lines.
    while (start <= codes_.size()) {
        std::size_t end = start, lastSpace = std::string::npos;
        int width = 0;
        char32_t prev = 0;
        while (end < codes_.size() && codes_[end] != U'\n') {
            const int advance = glyph(*f, codes_[end]).advance;
            const int kern = prev ? TTF_GetFontKerningSizeGlyphs32(f->font, static_cast<Uint32>(prev), static_cast<Uint32>(codes_[end])) : 0;
            // A space never forces a break, so it may hang past the width. Requiring end > start
            // keeps at least one character on a line, however narrow the width, so the loop moves
            // on.
            if (wrap > 0 && end > start && static_cast<float>(width + kern + advance) > wrap && codes_[end] != U' ') {
                if (lastSpace != std::string::npos) end = lastSpace;
                break;
            }
            if (codes_[end] == U' ') lastSpace = end;
            width += kern + advance;
            prev = codes_[end];
            ++end;
        }
        lines_.push_back({start, end});
        if (end >= codes_.size()) break;
        // Past the break: the newline or the space wrapped at.
        start = codes_[end] == U'\n' || codes_[end] == U' ' ? end + 1 : end;
    }

    const float lineHeight = static_cast<float>(f->lineSkip) * scale;
    // The last line counts with its height and not its skip. With skip 20, height 18 and three
    // lines the block is 58 high; in a box from 0 to 100 its top is at 21.
    const float blockHeight = lineHeight * static_cast<float>(lines_.size() - 1) + static_cast<float>(f->height) * scale;
    float top = std::round((boxMin.y + boxMax.y) * 0.5f - blockHeight * 0.5f);
    const float inv = 1.0f / kSide;
    bool any = false;
    for (const auto& [begin, end] : lines_) {
        // Trailing spaces do not count for centring.
        std::size_t last = end;
        while (last > begin && codes_[last - 1] == U' ') --last;
        line_.clear();
        int x = 0;
        char32_t prev = 0;
        for (std::size_t i = begin; i < last; ++i) {
            const Glyph g = glyph(*f, codes_[i]);
            if (prev) x += TTF_GetFontKerningSizeGlyphs32(f->font, static_cast<Uint32>(prev), static_cast<Uint32>(codes_[i]));
            line_.push_back({g, x});
            x += g.advance;
            prev = codes_[i];
        }
        // Rounding the line's start, like the block's top, keeps unscaled glyphs on whole pixels
        // when the line height is whole too, so texels map one to one.
        const float left = std::round((boxMin.x + boxMax.x) * 0.5f - static_cast<float>(x) * scale * 0.5f);
        for (const Placed& p : line_) {
            const Glyph& g = p.glyph;
            // Spaces and blank glyphs have already moved x on; they just produce no quad, so text
            // made only of them returns false.
            if (g.size.x == 0) continue;
            const glm::vec2 min(left + static_cast<float>(p.x + g.offset.x) * scale, top + static_cast<float>(g.offset.y) * scale);
            out.push_back({min, min + glm::vec2(g.size) * scale, glm::vec2(g.at) * inv, glm::vec2(g.at + g.size) * inv});
            any = true;
        }
        top += lineHeight;
    }
    return any;
}

}  // namespace engine
