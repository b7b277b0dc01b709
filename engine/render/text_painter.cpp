// engine/render/text_painter.cpp
#include "engine/render/text_painter.h"

#include <algorithm>
#include <cmath>

#include "engine/render/colour.h"
#include "engine/render/ui_batch.h"

namespace engine {

// Turns strings into glyph quads through the atlas and queues them in a UI batch, keeping one
// texture as the device's copy of the atlas picture. Drawing and measuring share one layout step,
// which refills quads_ and can add glyphs to the atlas. New glyphs reach an existing texture only
// in upload, so it has to run after the frame's texts are laid out and before the batch is drawn.
TextPainter::TextPainter(gl::Device& device, std::string fontPath, std::string boldFontPath)
    : device_(device), atlas_(std::move(fontPath), std::move(boldFontPath)) {}

TextPainter::~TextPainter() { device_.destroy(texture_); }

bool TextPainter::layout(const std::string& text, int pixelSize, glm::vec2 boxMin, glm::vec2 boxMax, bool bold) {
    if (text.empty() || pixelSize < 1 || !atlas_.available()) return false;
    if (!texture_) {
        texture_ = device_.createTexture({GlyphAtlas::kSide, GlyphAtlas::kSide, gl::TextureFormat::alpha8, false, false,
                                          true, "glyph atlas"},
                                         atlas_.pixels().data());
        // Creation took the whole picture, so no rows are pending; if it failed, the next call
        // sends the whole picture again.
        atlas_.markClean();
        if (!texture_) return false;
    }
    quads_.clear();
    // Rounded so float error in a moved box cannot change the line breaks: 99.99 and 100.01 both
    // wrap at 100.
    const float wrap = std::max(0.0f, std::round(boxMax.x - boxMin.x));
    return atlas_.layout(text, std::min(pixelSize, kMaxPixelSize), bold, wrap, boxMin, boxMax, quads_);
}

bool TextPainter::draw(UiBatch& batch, const std::string& text, int pixelSize, glm::vec4 colour, glm::vec2 boxMin,
                       glm::vec2 boxMax, bool bold) {
    // Alpha is tested first, so invisible text is never laid out.
    if (colour.w <= 0 || !layout(text, pixelSize, boxMin, boxMax, bold)) return false;
    const std::uint32_t c = packRgba(colour);
    for (const GlyphAtlas::Quad& q : quads_) batch.rect(texture_, q.min, q.max, {q.uvMin, q.uvMax}, c);
    return true;
}

std::optional<glm::vec4> TextPainter::measure(const std::string& text, int pixelSize, glm::vec2 boxMin, glm::vec2 boxMax,
                                              bool bold) {
    if (!layout(text, pixelSize, boxMin, boxMax, bold) || quads_.empty()) return std::nullopt;
    glm::vec2 lo = quads_.front().min, hi = quads_.front().max;
    for (const GlyphAtlas::Quad& q : quads_) {
        lo = glm::min(lo, q.min);
        hi = glm::max(hi, q.max);
    }
    return glm::vec4(lo, hi);
}

void TextPainter::upload() {
    if (!texture_ || !atlas_.dirty()) return;
    const int from = atlas_.dirtyFrom(), to = atlas_.dirtyTo();
    // Only the changed rows go: from 10 and to 14 send 4 rows, starting 10 * kSide bytes in.
    device_.updateTexture(texture_, {0, from, GlyphAtlas::kSide, to - from},
                          atlas_.pixels().data() + static_cast<std::size_t>(from) * GlyphAtlas::kSide);
    atlas_.markClean();
}

}  // namespace engine
