// engine/render/text_painter.cpp
#include "engine/render/text_painter.h"

#include <algorithm>
#include <cmath>

#include "engine/render/colour.h"
#include "engine/render/ui_batch.h"

namespace engine {

TextPainter::TextPainter(gl::Device& device, std::string fontPath, std::string boldFontPath)
    : device_(device), atlas_(std::move(fontPath), std::move(boldFontPath)) {}

TextPainter::~TextPainter() { device_.destroy(texture_); }

bool TextPainter::layout(const std::string& text, int pixelSize, glm::vec4 colour, glm::vec2 boxMin, glm::vec2 boxMax,
                         bool bold) {
    if (text.empty() || pixelSize < 1 || colour.w <= 0 || !atlas_.available()) return false;
    if (!texture_) {
        texture_ = device_.createTexture({GlyphAtlas::kSide, GlyphAtlas::kSide, gl::TextureFormat::alpha8, false, false,
                                          true, "glyph atlas"},
                                         atlas_.pixels().data());
        atlas_.markClean();
        if (!texture_) return false;
    }
    quads_.clear();
    const float wrap = std::max(0.0f, std::round(boxMax.x - boxMin.x));
    return atlas_.layout(text, std::min(pixelSize, kMaxPixelSize), bold, wrap, boxMin, boxMax, quads_);
}

void TextPainter::emit(UiBatch& batch, glm::vec4 colour, float shiftX) const {
    const std::uint32_t c = packRgba(colour);
    const glm::vec2 shift(shiftX, 0);
    for (const GlyphAtlas::Quad& q : quads_) batch.rect(texture_, q.min + shift, q.max + shift, {q.uvMin, q.uvMax}, c);
}

bool TextPainter::draw(UiBatch& batch, const std::string& text, int pixelSize, glm::vec4 colour, glm::vec2 boxMin,
                       glm::vec2 boxMax, bool bold) {
    if (!layout(text, pixelSize, colour, boxMin, boxMax, bold)) return false;
    emit(batch, colour, 0);
    return true;
}

bool TextPainter::drawWithin(UiBatch& batch, const std::string& text, int pixelSize, glm::vec4 colour, glm::vec2 boxMin,
                             glm::vec2 boxMax, glm::vec2 spanX) {
    if (!layout(text, pixelSize, colour, boxMin, boxMax, false)) return false;
    float lo = spanX.y, hi = spanX.x;
    for (const GlyphAtlas::Quad& q : quads_) {
        lo = std::min(lo, q.min.x);
        hi = std::max(hi, q.max.x);
    }
    float shift = 0;
    if (hi - lo <= spanX.y - spanX.x) shift = lo < spanX.x ? spanX.x - lo : hi > spanX.y ? spanX.y - hi : 0;
    // Whole pixels, rounded inwards, so the glyphs stay as crisp as where they were laid out.
    emit(batch, colour, shift > 0 ? std::ceil(shift) : std::floor(shift));
    return true;
}

void TextPainter::upload() {
    if (!texture_ || !atlas_.dirty()) return;
    const int from = atlas_.dirtyFrom(), to = atlas_.dirtyTo();
    device_.updateTexture(texture_, {0, from, GlyphAtlas::kSide, to - from},
                          atlas_.pixels().data() + static_cast<std::size_t>(from) * GlyphAtlas::kSide);
    atlas_.markClean();
}

}  // namespace engine
