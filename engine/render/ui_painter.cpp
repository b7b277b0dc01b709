// engine/render/ui_painter.cpp
#include "engine/render/ui_painter.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/world.h"
#include "engine/render/colour.h"
#include "engine/render/text_painter.h"
#include "engine/render/texture_library.h"
#include "engine/render/ui_batch.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_layout.h"

namespace engine {
namespace {

// A picture region (u0, v0, u1, v1) pulled in by half a texel wherever its edge lies inside
// the picture, so filtering never reaches the texels beyond it (the next sprite of a sheet,
// the next piece of a sliced skin). Edges on the picture's own border are left: clamping
// already keeps those in.
glm::vec4 insetRegion(glm::vec4 uv, glm::vec2 texel) {
    const auto inward = [](float& lo, float& hi, float half) {
        const float mid = (lo + hi) * 0.5f;
        if (lo > 1e-6f) lo = std::min(lo + half, mid);
        if (hi < 1 - 1e-6f) hi = std::max(hi - half, mid);
    };
    inward(uv.x, uv.z, texel.x * 0.5f);
    inward(uv.y, uv.w, texel.y * 0.5f);
    return uv;
}

// Where a ray from the square's centre, turned `angle` clockwise from straight up, leaves the
// unit square.
glm::vec2 squareEdge(float angle) {
    const glm::vec2 d(std::sin(angle), std::cos(angle));
    return glm::vec2(0.5f) + d * (0.5f / std::max(std::abs(d.x), std::abs(d.y)));
}

}  // namespace

void UiPainter::addRect(const UiNode& node, glm::vec2 min, glm::vec2 max, glm::vec4 uv, float amount, Fill fill) {
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (amount <= 0) return;
    // Points of the filled part in the unit square, y up, as a fan around the first.
    std::array<glm::vec2, 8> fan;
    int count = 0;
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
    std::array<gl::UiVertex, 8> v;
    for (int i = 0; i < count; ++i) {
        const glm::vec2 s = fan[static_cast<std::size_t>(i)];
        v[static_cast<std::size_t>(i)] = {mapping_.toPixels(node.toScreen.apply(min + (max - min) * s)),
                                          {uv.x + s.x * (uv.z - uv.x), uv.y + (1 - s.y) * (uv.w - uv.y)}, colour_};
    }
    for (int i = 1; i + 1 < count; ++i) {
        const gl::UiVertex tri[3] = {v[0], v[static_cast<std::size_t>(i)], v[static_cast<std::size_t>(i + 1)]};
        batch_->triangles(texture_, tri, 3);
    }
}

void UiPainter::addSliced(const UiNode& node, glm::vec2 min, glm::vec2 max, const Sprite& s, glm::vec4 uv,
                          glm::vec4 border) {
    const glm::vec2 size = max - min;
    // The border within the sprite, then on screen (a sprite pixel is a screen point): shrunk
    // alike where the rectangle is smaller than the two borders across it.
    const glm::vec4 b = glm::clamp(border, glm::vec4(0), glm::vec4(s.width(), s.height(), s.width(), s.height()));
    glm::vec4 onScreen = b;
    const float kx = b.x + b.z > size.x && b.x + b.z > 0 ? size.x / (b.x + b.z) : 1;
    const float ky = b.y + b.w > size.y && b.y + b.w > 0 ? size.y / (b.y + b.w) : 1;
    onScreen *= glm::vec4(kx, ky, kx, ky);
    const float xs[4] = {min.x, min.x + onScreen.x, max.x - onScreen.z, max.x};
    const float ys[4] = {min.y, min.y + onScreen.y, max.y - onScreen.w, max.y};
    // Picture coordinates run from the top; ys from the bottom.
    const float du = (uv.z - uv.x) / std::max(s.width(), 1e-6f), dv = (uv.w - uv.y) / std::max(s.height(), 1e-6f);
    const float us[4] = {uv.x, uv.x + b.x * du, uv.z - b.z * du, uv.z};
    const float vs[4] = {uv.w, uv.w - b.y * dv, uv.y + b.w * dv, uv.y};
    const glm::vec2 texel = 1.0f / glm::vec2(s.texture->width, s.texture->height);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            if (xs[col + 1] - xs[col] <= 0 || ys[row + 1] - ys[row] <= 0) continue;
            addRect(node, {xs[col], ys[row]}, {xs[col + 1], ys[row + 1]},
                    insetRegion({us[col], vs[row + 1], us[col + 1], vs[row]}, texel), 1, Fill::horizontal);
        }
}

int UiPainter::draw(World& world, const ScreenMapping& mapping, UiBatch& batch, TextureLibrary& textures,
                    TextPainter& text) {
    mapping_ = mapping;
    batch_ = &batch;
    UiLayout& layout = world.service<UiLayout>();
    EventSystem& events = world.service<EventSystem>();
    layout.refresh();
    int drawn = 0;
    for (const UiNode* n : layout.drawList()) {
        bool any = false;
        if (const Image* im = n->image; im && im->isActiveAndEnabled()) {
            const glm::vec4 colour = n->tinted(im->color);
            colour_ = packRgba(colour);
            glm::vec2 min = n->min, max = n->max;
            glm::vec4 uv{0, 0, 1, 1};
            texture_ = textures.white();
            const Button* button = n->object->GetComponent<Button>();
            const Sprite& s = button ? button->spriteFor(im->sprite, events.isPressed(*button)) : im->sprite;
            const bool sprite = s && s.width() > 0 && s.height() > 0;
            if (sprite) {
                if (gl::TextureHandle t = textures.get(s.texture, TextureUse::ui)) texture_ = t;
                const glm::vec2 size(static_cast<float>(s.texture->width), static_cast<float>(s.texture->height));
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
            if (unitByte(colour.w) > 0 && im->fillAmount > 0) {
                if (sprite && im->imageType == ImageType::Sliced) {
                    addSliced(*n, min, max, s, uv, im->border);
                } else {
                    const Fill fill = im->fillMethod == FillMethod::vertical ? Fill::vertical
                                    : im->fillMethod == FillMethod::radial   ? Fill::radial
                                                                             : Fill::horizontal;
                    if (sprite) uv = insetRegion(uv, 1.0f / glm::vec2(s.texture->width, s.texture->height));
                    addRect(*n, min, max, uv, im->fillAmount, fill);
                }
                any = true;
            }
        }
        if (const RawImage* raw = n->rawImage; raw && raw->isActiveAndEnabled()) {
            const glm::vec4 colour = n->tinted(raw->color);
            if (unitByte(colour.w) > 0) {
                colour_ = packRgba(colour);
                texture_ = textures.get(raw->texture.texture, TextureUse::ui);
                if (!texture_) texture_ = textures.white();
                addRect(*n, n->min, n->max, {0, 0, 1, 1}, 1, Fill::horizontal);
                any = true;
            }
        }
        if (const Text* t = n->text; t && t->isActiveAndEnabled() && !t->text.empty()) {
            const glm::vec2 a = mapping.toPixels(n->screenMin), b = mapping.toPixels(n->screenMax);
            const int size = static_cast<int>(std::lround(static_cast<float>(t->fontSize) * mapping.scale().y));
            any = text.draw(batch, t->text, size, n->tinted(t->color), glm::min(a, b), glm::max(a, b), t->bold) || any;
        }
        drawn += any ? 1 : 0;
    }
    return drawn;
}

}  // namespace engine
