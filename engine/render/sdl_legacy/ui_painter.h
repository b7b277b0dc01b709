// engine/render/sdl_legacy/ui_painter.h
// The canvases, back to front as UiLayout lists them (sorting order, then hierarchy order):
// images (plain colour or sprite; fill horizontal from the left, vertical from the bottom,
// radial clockwise from the top), raw images and texts, each at its own alpha times its
// groups' opacity. Elements are laid out at the Screen size and scaled to the picture.
#pragma once

#include <SDL.h>
#include <glm/glm.hpp>

#include "engine/render/sdl_legacy/geometry_batch.h"
#include "engine/render/screen_mapping.h"

namespace engine {
class World;
struct UiNode;
}  // namespace engine

namespace engine::sdl_legacy {

class SdlTextureCache;
class TextPainter;

class UiPainter {
public:
    // Returns the elements drawn.
    int draw(World& world, SDL_Renderer* renderer, const ScreenMapping& mapping, SdlTextureCache& textures,
             TextPainter& text);

    enum class Fill { horizontal, vertical, radial };
    // Adds a rectangle (local [min, max], mapped by the node) in `color`, textured by the
    // picture region `uv` (u0, v0 top-left, u1, v1), covering `amount` of it along `fill`.
    void addRect(const UiNode& node, glm::vec2 min, glm::vec2 max, SDL_Texture* texture, glm::vec4 uv,
                 SDL_Color color, float amount, Fill fill);

private:
    ScreenMapping mapping_;
    GeometryBatch batch_;
};

}  // namespace engine::sdl_legacy
