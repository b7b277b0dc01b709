// engine/render/sdl_legacy/ui_painter.cpp
#include "engine/render/sdl_legacy/ui_painter.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/world.h"
#include "engine/render/sdl_legacy/sdl_texture_cache.h"
#include "engine/render/sdl_legacy/text_painter.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_layout.h"

namespace engine::sdl_legacy {
namespace {

Uint8 byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

// The group's alpha is multiplied in before clamping and rounding, so a very faint colour can
// reach alpha 0 and be skipped by the callers.
SDL_Color toColor(glm::vec4 c, float alpha) { return {byte(c.x), byte(c.y), byte(c.z), byte(c.w * alpha)}; }

// Where a ray from the square's centre, turned `angle` clockwise from straight up, leaves the
// unit square.
glm::vec2 squareEdge(float angle) {
    // Sine gives x and cosine gives y, so angle 0 points up and growing angles turn clockwise.
    const glm::vec2 d(std::sin(angle), std::cos(angle));
    // Dividing by the larger component stretches the ray until it touches a side: at 45 degrees
    // both are 0.707, which gives the corner (1, 1).
    return glm::vec2(0.5f) + d * (0.5f / std::max(std::abs(d.x), std::abs(d.y)));
}

}  // namespace

// Builds the filled part in a unit square, then maps each point to the box, through the node's
// transform, and to pixels, so rotated nodes work too. Texture coordinates come from the same
// points, so a partial fill cuts the picture off instead of squeezing it.
void UiPainter::addRect(const UiNode& node, glm::vec2 min, glm::vec2 max, SDL_Texture* texture, glm::vec4 uv,
                        SDL_Color color, float amount, Fill fill) {
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (amount <= 0 || color.a == 0) return;
    // Points of the filled part in the unit square, y up, as a fan around the first.
    std::array<glm::vec2, 8> fan;
    int count = 0;
    switch (fill) {
        case Fill::horizontal: fan = {{{0, 0}, {amount, 0}, {amount, 1}, {0, 1}}}; count = 4; break;
        case Fill::vertical: fan = {{{0, 0}, {1, 0}, {1, amount}, {0, amount}}}; count = 4; break;
        // Half filled, `end` is 180 degrees: the centre, the top middle, the corners at 45 and 135
        // degrees and the bottom middle make 5 points, or 3 triangles. A full circle needs 7,
        // within the array's 8.
        case Fill::radial: {
            const float end = glm::two_pi<float>() * amount;
            fan[static_cast<std::size_t>(count++)] = {0.5f, 0.5f};
            fan[static_cast<std::size_t>(count++)] = squareEdge(0);
            // The corners lie at 45, 135, 225, 315 degrees; between them the edge is straight.
            for (int corner = 0; corner < 4; ++corner) {
                const float a = glm::quarter_pi<float>() * static_cast<float>(2 * corner + 1);
                if (a < end) fan[static_cast<std::size_t>(count++)] = squareEdge(a);
            }
            fan[static_cast<std::size_t>(count++)] = squareEdge(end);
            break;
        }
    }
    std::array<SDL_Vertex, 8> v;
    for (int i = 0; i < count; ++i) {
        const glm::vec2 s = fan[static_cast<std::size_t>(i)];
        const glm::vec2 p = mapping_.toPixels(node.toScreen.apply(min + (max - min) * s));
        // v is flipped because s.y grows upwards while v runs from the picture's top: a vertical
        // fill of 0.25 shows v from 0.75 to 1.
        v[static_cast<std::size_t>(i)] = {{p.x, p.y}, color, {uv.x + s.x * (uv.z - uv.x), uv.y + (1 - s.y) * (uv.w - uv.y)}};
    }
    for (int i = 1; i + 1 < count; ++i) {
        const SDL_Vertex tri[3] = {v[0], v[static_cast<std::size_t>(i)], v[static_cast<std::size_t>(i + 1)]};
        batch_.add(texture, true, tri, 3);
    }
}

int UiPainter::draw(World& world, SDL_Renderer* renderer, const ScreenMapping& mapping, SdlTextureCache& textures,
                    TextPainter& text) {
    mapping_ = mapping;
    UiLayout& layout = world.service<UiLayout>();
    // Must come before drawList is read, so that the nodes match the current state of the UI.
    layout.refresh();
    batch_.begin(renderer);
    int drawn = 0;
    for (const UiNode* n : layout.drawList()) {
        bool any = false;
        if (const Image* im = n->image; im && im->isActiveAndEnabled()) {
            const SDL_Color color = toColor(im->color, n->groupAlpha);
            glm::vec2 min = n->min, max = n->max;
            glm::vec4 uv{0, 0, 1, 1};
            SDL_Texture* texture = nullptr;
            if (const Sprite& s = im->sprite; s && s.width() > 0 && s.height() > 0) {
                texture = textures.get(s.texture);
                const glm::vec2 size(static_cast<float>(s.texture->width), static_cast<float>(s.texture->height));
                // The rect holds x, y, width and height in pixels: (32, 0, 32, 64) in a 128x64
                // picture gives u from 0.25 to 0.5 and v from 0 to 1.
                uv = {s.rect.x / size.x, s.rect.y / size.y, (s.rect.x + s.rect.z) / size.x, (s.rect.y + s.rect.w) / size.y};
                if (im->preserveAspect) {
                    // The largest box of the sprite's shape that fits, centred.
                    const glm::vec2 box = max - min;
                    // A 50x50 sprite in a 200x100 box gets k = min(4, 2) = 2, so it is 100x100 and
                    // moves in by 50 on the left. A partial fill then applies to this smaller box.
                    const float k = std::min(box.x / s.width(), box.y / s.height());
                    const glm::vec2 fit = glm::vec2(s.width(), s.height()) * k;
                    min += (box - fit) * 0.5f;
                    max = min + fit;
                }
            }
            const Fill fill = im->fillMethod == FillMethod::vertical ? Fill::vertical
                            : im->fillMethod == FillMethod::radial   ? Fill::radial
                                                                     : Fill::horizontal;
            // The same cases that addRect would drop are tested here, so that `any` does not count
            // a node that draws nothing.
            if (color.a > 0 && im->fillAmount > 0) {
                addRect(*n, min, max, texture, uv, color, im->fillAmount, fill);
                any = true;
            }
        }
        if (const RawImage* raw = n->rawImage; raw && raw->isActiveAndEnabled()) {
            const SDL_Color color = toColor(raw->color, n->groupAlpha);
            if (color.a > 0) {
                addRect(*n, n->min, n->max, textures.get(raw->texture.texture), {0, 0, 1, 1}, color, 1, Fill::horizontal);
                any = true;
            }
        }
        if (const Text* t = n->text; t && t->isActiveAndEnabled() && !t->text.empty()) {
            batch_.flush();   // text goes straight to the renderer; what came before must be under it
            // The conversion to pixels may swap which corner is the upper one, so min and max are
            // taken again for the call below.
            const glm::vec2 a = mapping.toPixels(n->screenMin), b = mapping.toPixels(n->screenMax);
            // Font size 20 at a vertical scale of 1.5 is rendered at 30 pixels, not stretched from
            // 20.
            const int size = static_cast<int>(std::lround(static_cast<float>(t->fontSize) * mapping.scale().y));
            glm::vec4 color = t->color;
            color.w *= n->groupAlpha;
            // The draw call stands before `|| any` on purpose: the other way round, a node that
            // had already drawn an image would skip its text.
            any = text.draw(t->text, size, color, glm::min(a, b), glm::max(a, b)) || any;
        }
        // A node counts once, however many of its parts were drawn.
        drawn += any ? 1 : 0;
    }
    // Sends what was batched after the last text; without it those shapes would be missing from
    // the frame.
    batch_.flush();
    return drawn;
}

}  // namespace engine::sdl_legacy
