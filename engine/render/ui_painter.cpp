// engine/render/ui_painter.cpp
#include "engine/render/ui_painter.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/world.h"
#include "engine/render/sdl_texture_cache.h"
#include "engine/render/text_painter.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_layout.h"

namespace engine {
namespace {

Uint8 byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

SDL_Color toColor(glm::vec4 c, float alpha) { return {byte(c.x), byte(c.y), byte(c.z), byte(c.w * alpha)}; }

// Where a ray from the square's centre, turned `angle` clockwise from straight up, leaves the
// unit square.
glm::vec2 squareEdge(float angle) {
    const glm::vec2 d(std::sin(angle), std::cos(angle));
    return glm::vec2(0.5f) + d * (0.5f / std::max(std::abs(d.x), std::abs(d.y)));
}

}  // namespace

void UiPainter::addRect(const UiNode& node, glm::vec2 min, glm::vec2 max, SDL_Texture* texture, glm::vec4 uv,
                        SDL_Color color, float amount, Fill fill) {
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (amount <= 0 || color.a == 0) return;
    // Points of the filled part in the unit square, y up, as a fan around the first.
    std::array<glm::vec2, 8> fan;
    int count = 0;
    if (texture && fill != Fill::radial) {
        // SDL's software renderer wraps texture coordinates wrongly across a large triangle, so a
        // big picture goes in cells of at most kMaxCell pixels a side.
        const glm::vec2 cover = fill == Fill::horizontal ? glm::vec2(amount, 1) : glm::vec2(1, amount);
        const glm::vec2 pixels = glm::abs(mapping_.toPixels(node.toScreen.apply(min + (max - min) * cover)) -
                                          mapping_.toPixels(node.toScreen.apply(min)));
        const int nx = std::max(1, static_cast<int>(std::ceil(pixels.x / kMaxCell)));
        const int ny = std::max(1, static_cast<int>(std::ceil(pixels.y / kMaxCell)));
        if (nx > 1 || ny > 1) {
            for (int j = 0; j < ny; ++j)
                for (int i = 0; i < nx; ++i) {
                    const glm::vec2 a = cover * glm::vec2(i, j) / glm::vec2(nx, ny);
                    const glm::vec2 b = cover * glm::vec2(i + 1, j + 1) / glm::vec2(nx, ny);
                    const glm::vec4 cell{uv.x + a.x * (uv.z - uv.x), uv.y + (1 - b.y) * (uv.w - uv.y),
                                         uv.x + b.x * (uv.z - uv.x), uv.y + (1 - a.y) * (uv.w - uv.y)};
                    addRect(node, min + (max - min) * a, min + (max - min) * b, texture, cell, color, 1,
                            Fill::horizontal);
                }
            return;
        }
    }
    switch (fill) {
        case Fill::horizontal: fan = {{{0, 0}, {amount, 0}, {amount, 1}, {0, 1}}}; count = 4; break;
        case Fill::vertical: fan = {{{0, 0}, {1, 0}, {1, amount}, {0, amount}}}; count = 4; break;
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
        v[static_cast<std::size_t>(i)] = {{p.x, p.y}, color, {uv.x + s.x * (uv.z - uv.x), uv.y + (1 - s.y) * (uv.w - uv.y)}};
    }
    for (int i = 1; i + 1 < count; ++i) {
        const SDL_Vertex tri[3] = {v[0], v[static_cast<std::size_t>(i)], v[static_cast<std::size_t>(i + 1)]};
        batch_.add(texture, true, tri, 3);
    }
}

void UiPainter::addSliced(const UiNode& node, glm::vec2 min, glm::vec2 max, SDL_Texture* texture, glm::vec4 uv,
                          glm::vec2 pictureSize, glm::vec4 border, SDL_Color color) {
    // Corners at their size in sprite pixels, shrunk together when the rectangle is too small.
    const glm::vec2 size = max - min;
    const float kx = border.x + border.z > size.x ? size.x / (border.x + border.z) : 1;
    const float ky = border.y + border.w > size.y ? size.y / (border.y + border.w) : 1;
    const float xs[4] = {min.x, min.x + border.x * kx, max.x - border.z * kx, max.x};
    const float ys[4] = {min.y, min.y + border.y * ky, max.y - border.w * ky, max.y};
    // The picture's v runs down from the top, so the bottom row takes its largest v.
    const float us[4] = {uv.x, uv.x + border.x / pictureSize.x, uv.z - border.z / pictureSize.x, uv.z};
    const float vs[4] = {uv.w, uv.w - border.y / pictureSize.y, uv.y + border.w / pictureSize.y, uv.y};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            if (xs[i + 1] > xs[i] && ys[j + 1] > ys[j])
                addRect(node, {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, texture, {us[i], vs[j + 1], us[i + 1], vs[j]},
                        color, 1, Fill::horizontal);
}

int UiPainter::draw(World& world, SDL_Renderer* renderer, const ScreenMapping& mapping, SdlTextureCache& textures,
                    TextPainter& text) {
    mapping_ = mapping;
    UiLayout& layout = world.service<UiLayout>();
    EventSystem& events = world.service<EventSystem>();
    layout.refresh();
    batch_.begin(renderer);
    int drawn = 0;
    for (const UiNode* n : layout.drawList()) {
        bool any = false;
        if (const Image* im = n->image; im && im->isActiveAndEnabled()) {
            const SDL_Color color = toColor(n->tinted(im->color), 1);
            glm::vec2 min = n->min, max = n->max;
            glm::vec4 uv{0, 0, 1, 1};
            SDL_Texture* texture = nullptr;
            glm::vec2 pictureSize{0};
            const Button* button = n->object->GetComponent<Button>();
            const Sprite& s = button ? button->spriteFor(im->sprite, events.isPressed(*button)) : im->sprite;
            if (s && s.width() > 0 && s.height() > 0) {
                texture = textures.get(s.texture);
                const glm::vec2 size(static_cast<float>(s.texture->width), static_cast<float>(s.texture->height));
                pictureSize = size;
                uv = {s.rect.x / size.x, s.rect.y / size.y, (s.rect.x + s.rect.z) / size.x, (s.rect.y + s.rect.w) / size.y};
                if (im->preserveAspect) {
                    // The largest box of the sprite's shape that fits, centred.
                    const glm::vec2 box = max - min;
                    const float k = std::min(box.x / s.width(), box.y / s.height());
                    const glm::vec2 fit = glm::vec2(s.width(), s.height()) * k;
                    min += (box - fit) * 0.5f;
                    max = min + fit;
                }
            }
            const Fill fill = im->fillMethod == FillMethod::vertical ? Fill::vertical
                            : im->fillMethod == FillMethod::radial   ? Fill::radial
                                                                     : Fill::horizontal;
            if (color.a > 0 && im->fillAmount > 0) {
                if (texture && im->imageType == ImageType::Sliced)
                    addSliced(*n, min, max, texture, uv, pictureSize, im->border, color);
                else
                    addRect(*n, min, max, texture, uv, color, im->fillAmount, fill);
                any = true;
            }
        }
        if (const RawImage* raw = n->rawImage; raw && raw->isActiveAndEnabled()) {
            const SDL_Color color = toColor(n->tinted(raw->color), 1);
            if (color.a > 0) {
                addRect(*n, n->min, n->max, textures.get(raw->texture.texture), {0, 0, 1, 1}, color, 1, Fill::horizontal);
                any = true;
            }
        }
        if (const Text* t = n->text; t && t->isActiveAndEnabled() && !t->text.empty()) {
            batch_.flush();   // text goes straight to the renderer; what came before must be under it
            const glm::vec2 a = mapping.toPixels(n->screenMin), b = mapping.toPixels(n->screenMax);
            const int size = static_cast<int>(std::lround(static_cast<float>(t->fontSize) * mapping.scale().y));
            const glm::vec4 color = n->tinted(t->color);
            any = text.draw(t->text, size, color, glm::min(a, b), glm::max(a, b), t->bold) || any;
        }
        drawn += any ? 1 : 0;
    }
    batch_.flush();
    return drawn;
}

}  // namespace engine
