// engine/render/text_painter.h
// Text into the UI batch as glyph quads from the atlas (glyph_atlas.h), whose picture lives
// on the GL device and is brought up to date before the UI is drawn. The fonts are the
// "fontPath" setting and, for bold text (titles, buttons: Text.bold), "boldFontPath";
// without a usable regular one, one error line and no text; without the bold one, one error
// line and bold text drawn regular.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/glyph_atlas.h"
#include "engine/render/gl/device.h"

namespace engine {

class UiBatch;

class TextPainter {
public:
    TextPainter(gl::Device& device, std::string fontPath, std::string boldFontPath);
    ~TextPainter();
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;

    // `text` at `pixelSize`, wrapped at the box's width and centred in it (pixels, top-left
    // origin), in `colour` (sRGB, alpha). True when something was drawn.
    bool draw(UiBatch& batch, const std::string& text, int pixelSize, glm::vec4 colour, glm::vec2 boxMin, glm::vec2 boxMax,
              bool bold = false);
    // As draw, then moved sideways as little as it takes to lie within [spanX.x, spanX.y]
    // (pixels), where it is narrow enough to: a label beside something pinned to the screen's
    // edge stays readable.
    bool drawWithin(UiBatch& batch, const std::string& text, int pixelSize, glm::vec4 colour, glm::vec2 boxMin,
                    glm::vec2 boxMax, glm::vec2 spanX);
    // Sends the glyphs added since the last call to the device.
    void upload();
    std::uint32_t generation() const { return atlas_.generation(); }

    static constexpr int kMaxPixelSize = 512;

private:
    bool layout(const std::string& text, int pixelSize, glm::vec4 colour, glm::vec2 boxMin, glm::vec2 boxMax, bool bold);
    void emit(UiBatch& batch, glm::vec4 colour, float shiftX) const;

    gl::Device& device_;
    GlyphAtlas atlas_;
    gl::TextureHandle texture_;
    std::vector<GlyphAtlas::Quad> quads_;
};

}  // namespace engine
