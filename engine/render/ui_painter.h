// engine/render/ui_painter.h
// The canvases, back to front as UiLayout lists them (sorting order, then hierarchy order):
// images (plain colour or sprite; cut by fillAmount horizontally from the left, vertically
// from the bottom or radially clockwise from the top; sliced in nine pieces by the border),
// raw images and texts, each at its own alpha times its groups' opacity; a button's image in
// its pressed or disabled sprite. Elements are laid out at the Screen size and scaled to the
// picture.
#pragma once

#include <glm/glm.hpp>

#include "engine/render/gl/device.h"
#include "engine/render/screen_mapping.h"

namespace engine {

struct Sprite;
class TextPainter;
class TextureLibrary;
class UiBatch;
class World;
struct UiNode;

class UiPainter {
public:
    // Adds the canvases to the batch; returns the elements drawn.
    int draw(World& world, const ScreenMapping& mapping, UiBatch& batch, TextureLibrary& textures, TextPainter& text);

    enum class Fill { horizontal, vertical, radial };

private:
    // A rectangle (local [min, max], mapped by the node) in `colour`, textured by the picture
    // region `uv` (u0, v0 top-left, u1, v1), covering `amount` of it along `fill`.
    void addRect(const UiNode& node, glm::vec2 min, glm::vec2 max, glm::vec4 uv, float amount, Fill fill);
    // The sprite's region `uv` in nine pieces over [min, max] by `border` (left, bottom,
    // right, top, in sprite pixels).
    void addSliced(const UiNode& node, glm::vec2 min, glm::vec2 max, const Sprite& sprite, glm::vec4 uv, glm::vec4 border);

    ScreenMapping mapping_;
    UiBatch* batch_ = nullptr;
    gl::TextureHandle texture_;   // of the element being drawn
    std::uint32_t colour_ = 0;    // of the element being drawn, packed
};

}  // namespace engine
