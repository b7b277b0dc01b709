// engine/render/text_painter.h
// Text into the UI batch as glyph quads from the atlas (glyph_atlas.h), whose picture lives
// on the GL device and is brought up to date before the UI is drawn. The fonts are the
// "fontPath" setting and, for bold text (titles, buttons: Text.bold), "boldFontPath";
// without a usable regular one, one error line and no text; without the bold one, one error
// line and bold text drawn regular.
#pragma once

#include <optional>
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
    // Where draw would put the glyphs (pixels: min x, min y, max x, max y), drawing nothing;
    // nothing when it would draw nothing. Moving the box by whole pixels moves them as much.
    std::optional<glm::vec4> measure(const std::string& text, int pixelSize, glm::vec2 boxMin, glm::vec2 boxMax,
                                     bool bold = false);
    // Sends the glyphs added since the last call to the device.
    void upload();
    std::uint32_t generation() const { return atlas_.generation(); }

    static constexpr int kMaxPixelSize = 512;

private:
    bool layout(const std::string& text, int pixelSize, glm::vec2 boxMin, glm::vec2 boxMax, bool bold);

    gl::Device& device_;
    GlyphAtlas atlas_;
    gl::TextureHandle texture_;
    std::vector<GlyphAtlas::Quad> quads_;
};

}  // namespace engine
