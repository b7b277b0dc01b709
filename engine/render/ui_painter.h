// engine/render/ui_painter.h
// The canvases, back to front as UiLayout lists them (sorting order, then hierarchy order):
// images (plain colour or sprite; fill horizontal from the left, vertical from the bottom,
// radial clockwise from the top; 9-sliced with a border), raw images and texts, each at its
// own alpha times its groups' opacity; a button's image in its pressed or disabled sprite. Elements are laid out at the Screen size and scaled to the picture.
#pragma once

#include <SDL.h>
#include <glm/glm.hpp>

#include "engine/render/geometry_batch.h"
#include "engine/render/screen_mapping.h"

namespace engine {

class SdlTextureCache;
class TextPainter;
class World;
struct UiNode;

class UiPainter {
public:
    // Returns the elements drawn.
    int draw(World& world, SDL_Renderer* renderer, const ScreenMapping& mapping, SdlTextureCache& textures,
             TextPainter& text);

    enum class Fill { horizontal, vertical, radial };
    static constexpr float kMaxCell = 256;   // pixels: textured rectangles are drawn in cells no larger
    // Adds a rectangle (local [min, max], mapped by the node) in `color`, textured by the
    // picture region `uv` (u0, v0 top-left, u1, v1), covering `amount` of it along `fill`.
    void addRect(const UiNode& node, glm::vec2 min, glm::vec2 max, SDL_Texture* texture, glm::vec4 uv,
                 SDL_Color color, float amount, Fill fill);

    // The same picture region drawn 9-sliced: `border` (left, bottom, right, top) in picture
    // pixels of a picture `pictureSize` pixels large.
    void addSliced(const UiNode& node, glm::vec2 min, glm::vec2 max, SDL_Texture* texture, glm::vec4 uv,
                   glm::vec2 pictureSize, glm::vec4 border, SDL_Color color);

private:
    ScreenMapping mapping_;
    GeometryBatch batch_;
};

}  // namespace engine
