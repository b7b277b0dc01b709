// engine/render/sdl_legacy/overlay_painter.cpp
#include "engine/render/sdl_legacy/overlay_painter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/constants.hpp>

#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/packages/hud_marker.h"
#include "engine/render/ad_overlay_layout.h"
#include "engine/render/sdl_legacy/sdl_texture_cache.h"
#include "engine/render/sdl_legacy/text_painter.h"
#include "engine/services/ad_view.h"
#include "engine/services/display_ads.h"
#include "engine/services/video_ads.h"

namespace engine::sdl_legacy {
namespace {

// Draws HUD markers, the activity indicator, ad banners and full-screen ads as quads laid out in
// screen points, turned into pixels by the mapping and gathered in batch_. drawMarkers() and
// drawOverlays() each set mapping_ and begin the batch before box() or fullScreenAd() can rely on
// them. Text does not go through the batch, so the quads are flushed before each text to keep it
// on top of its background. Colours pass through byte(), which clamps and rounds: 0.5 becomes 128.
Uint8 byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }
SDL_Color toColor(glm::vec4 c) { return {byte(c.x), byte(c.y), byte(c.z), byte(c.w)}; }

// A quadrilateral in pixels as two triangles.
void quad(GeometryBatch& batch, SDL_Texture* texture, const glm::vec2 (&p)[4], const glm::vec2 (&uv)[4], SDL_Color c) {
    SDL_Vertex v[6];
    // Both triangles share the diagonal from corner 0 to corner 2, so callers must give the
    // corners in order round the shape.
    const int corners[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i) {
        const auto k = static_cast<std::size_t>(corners[i]);
        v[i] = {{p[k].x, p[k].y}, c, {uv[k].x, uv[k].y}};
    }
    batch.add(texture, true, v, 6);
}

}  // namespace

// Takes opposite corners in screen points, y up; toPixels() flips y, so the first corner lands at
// the bottom left of the picture.
void OverlayPainter::box(glm::vec2 min, glm::vec2 max, SDL_Color color) {
    const glm::vec2 p[4] = {mapping_.toPixels(min), mapping_.toPixels({max.x, min.y}), mapping_.toPixels(max),
                            mapping_.toPixels({min.x, max.y})};
    const glm::vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    quad(batch_, nullptr, p, uv, color);
}

int OverlayPainter::drawMarkers(World& world, SDL_Renderer* renderer, const ScreenMapping& mapping,
                                SdlTextureCache& textures, TextPainter& text) {
    const HudMarkers* layer = HudMarkers::instance();
    // The marker layer is reached through a global instance, so it is drawn only for the world it
    // belongs to.
    if (!layer || &layer->world() != &world || !layer->isActiveAndEnabled()) return 0;
    layer->place(placed_);
    if (placed_.empty()) return 0;
    mapping_ = mapping;
    batch_.begin(renderer);
    const float half = kMarkerSize * 0.5f;
    const glm::vec2 screen = mapping.screen;
    for (const HudMarkerPlacement& p : placed_) {
        // Off-screen markers stay on the edge nearest them, so the player knows where to go.
        const glm::vec2 at = glm::clamp(p.screen, glm::vec2(half), glm::max(screen - half, glm::vec2(half)));
        const HudMarker& m = *p.marker;
        // A marker without an icon, or whose texture can't be had, falls through to the plain
        // diamond below.
        if (SDL_Texture* icon = m.icon ? textures.get(m.icon.texture) : nullptr) {
            const glm::vec2 size(static_cast<float>(m.icon.texture->width), static_cast<float>(m.icon.texture->height));
            const glm::vec4 r = m.icon.rect;
            const glm::vec2 p4[4] = {mapping.toPixels(at + glm::vec2(-half, -half)), mapping.toPixels(at + glm::vec2(half, -half)),
                                     mapping.toPixels(at + glm::vec2(half, half)), mapping.toPixels(at + glm::vec2(-half, half))};
            // The rect is x, y, width, height in texels from the top of the picture, while the
            // corners start at the bottom left, so the first v is the rect's lower edge. For (32,
            // 0, 32, 32) in a 64x64 texture, u runs from 0.5 to 1 and v from 0.5 up to 0.
            const glm::vec2 uv[4] = {{r.x / size.x, (r.y + r.w) / size.y}, {(r.x + r.z) / size.x, (r.y + r.w) / size.y},
                                     {(r.x + r.z) / size.x, r.y / size.y}, {r.x / size.x, r.y / size.y}};
            quad(batch_, icon, p4, uv, toColor(m.color));
        } else {
            const glm::vec2 p4[4] = {mapping.toPixels(at + glm::vec2(0, -half)), mapping.toPixels(at + glm::vec2(half, 0)),
                                     mapping.toPixels(at + glm::vec2(0, half)), mapping.toPixels(at + glm::vec2(-half, 0))};
            const glm::vec2 uv[4] = {};
            quad(batch_, nullptr, p4, uv, toColor(m.color));
        }
        if (!m.label.empty()) {
            // Quads still waiting here would otherwise go out after the label and could cover it.
            batch_.flush();
            // The label's box is eight markers wide and 20 points high, just below the marker. The
            // flipped y makes the lower corner the larger pixel value, hence the min and max in
            // the call.
            const glm::vec2 a = mapping.toPixels(at + glm::vec2(-4 * kMarkerSize, -half - 20));
            const glm::vec2 b = mapping.toPixels(at + glm::vec2(4 * kMarkerSize, -half));
            text.draw(m.label, static_cast<int>(std::lround(14 * mapping.scale().y)), m.color, glm::min(a, b), glm::max(a, b));
        }
    }
    // Sends the markers gathered since the last label.
    batch_.flush();
    return static_cast<int>(placed_.size());
}

// Relies on drawOverlays() having set mapping_ and begun the batch. The nearly opaque backdrop
// covers the whole screen, and the panel the middle 60% of each side.
void OverlayPainter::fullScreenAd(const AdOverlay& ad, double now, TextPainter& text) {
    const glm::vec2 screen = mapping_.screen;
    box({0, 0}, screen, {12, 12, 16, 240});
    box(screen * 0.2f, screen * 0.8f, {40, 44, 56, 255});
    const ScreenRect close = adCloseRect(screen);
    box(close.min, close.max, {90, 90, 96, 255});
    // The X: two bars corner to corner.
    const float inset = (close.max.x - close.min.x) * 0.25f, w = (close.max.x - close.min.x) * 0.06f;
    // a is bottom left, b top right, c top left and d bottom right; one bar joins a to b, the
    // other c to d.
    const glm::vec2 a = close.min + inset, b = close.max - inset, c(a.x, b.y), d(b.x, a.y);
    const glm::vec2 uv[4] = {};
    const glm::vec2 bar1[4] = {mapping_.toPixels(a + glm::vec2(w, 0)), mapping_.toPixels(b + glm::vec2(0, -w)),
                               mapping_.toPixels(b + glm::vec2(-w, 0)), mapping_.toPixels(a + glm::vec2(0, w))};
    const glm::vec2 bar2[4] = {mapping_.toPixels(c + glm::vec2(0, -w)), mapping_.toPixels(d + glm::vec2(-w, 0)),
                               mapping_.toPixels(d + glm::vec2(0, w)), mapping_.toPixels(c + glm::vec2(w, 0))};
    quad(batch_, nullptr, bar1, uv, {230, 230, 230, 255});
    quad(batch_, nullptr, bar2, uv, {230, 230, 230, 255});
    batch_.flush();

    const float sy = mapping_.scale().y;
    // Centres a band 40 points high on y, as wide as the panel; the font size follows the vertical
    // scale so that text keeps its proportion to the picture.
    const auto line = [&](const std::string& s, float y, int size) {
        const glm::vec2 p = mapping_.toPixels({screen.x * 0.2f, y + 20}), q = mapping_.toPixels({screen.x * 0.8f, y - 20});
        text.draw(s, static_cast<int>(std::lround(static_cast<float>(size) * sy)), {1, 1, 1, 1}, glm::min(p, q),
                  glm::max(p, q));
    };
    line("Ad: " + ad.kind, screen.y * 0.58f, 36);
    line(ad.service + " / " + ad.unit, screen.y * 0.47f, 18);
    // Rounds up, so 4.2 seconds left shows 5 and 0 appears only once the time has come; a time
    // already past stays at 0.
    const int left = std::max(0, static_cast<int>(std::ceil(ad.closesAt - now)));
    line("closes in " + std::to_string(left) + " s", screen.y * 0.38f, 18);
}

int OverlayPainter::drawOverlays(World& world, SDL_Renderer* renderer, const ScreenMapping& mapping, TextPainter& text) {
    // Set again here because drawMarkers() may have returned before setting either.
    mapping_ = mapping;
    batch_.begin(renderer);
    int drawn = 0;
    const glm::vec2 screen = mapping.screen;

    if (const Device* device = world.findService<Device>(); device && device->activityIndicatorRunning()) {
        const ActivityIndicatorStyle style = device->activityIndicatorStyle();
        const bool small = style == ActivityIndicatorStyle::small || style == ActivityIndicatorStyle::inversedSmall;
        const bool inversed = style == ActivityIndicatorStyle::inversedLarge || style == ActivityIndicatorStyle::inversedSmall;
        const float radius = small ? 14.0f : 28.0f, dot = radius * 0.22f;
        const Uint8 shade = inversed ? 40 : 240;
        // Eight dots; the bright one goes round once a second.
        const int lead = static_cast<int>(std::fmod(world.unscaledTime(), 1.0) * 8);
        for (int i = 0; i < 8; ++i) {
            const float angle = glm::two_pi<float>() * static_cast<float>(i) / 8;
            // Sine in x and cosine in y, with y up, put dot 0 at the top and send the rest round
            // clockwise.
            const glm::vec2 c = screen * 0.5f + radius * glm::vec2(std::sin(angle), std::cos(angle));
            // Adding 8 keeps the remainder from going negative. With dot 3 leading, dot 2 has age
            // 1 and alpha 229, while dot 4 has age 7 and alpha 73, which makes the fading tail.
            const int age = (lead - i + 8) % 8;
            box(c - dot, c + dot, {shade, shade, shade, static_cast<Uint8>(255 - age * 26)});
        }
        ++drawn;
    }

    const DisplayAds* display = world.findService<DisplayAds>();
    if (display) {
        for (const auto& view : display->visibleViews()) {
            const ScreenRect r = adViewRect(view->size(), view->position(), screen);
            // The darker box shows as a border 2 points wide round the lighter one drawn over it.
            box(r.min, r.max, {70, 70, 78, 255});
            box(r.min + 2.0f, r.max - 2.0f, {235, 235, 240, 255});
            batch_.flush();
            const glm::vec2 a = mapping.toPixels(r.min), b = mapping.toPixels(r.max);
            const float h = r.max.y - r.min.y;
            // The text size follows the banner's height within limits: 50 points high gives 17.5,
            // while 100 gives 35, cut to 24, before scaling to pixels.
            text.draw("Ad: " + view->unit(), static_cast<int>(std::lround(std::clamp(h * 0.35f, 8.0f, 24.0f) * mapping.scale().y)),
                      {0.2f, 0.2f, 0.25f, 1}, glm::min(a, b), glm::max(a, b));
            ++drawn;
        }
    }
    const VideoAds* video = world.findService<VideoAds>();
    // Full-screen ads come after the banners and so cover them; if both services have one, the
    // video ad lies on top.
    for (const AdOverlay* ad : {display ? display->overlay() : nullptr, video ? video->overlay() : nullptr}) {
        if (!ad) continue;
        fullScreenAd(*ad, world.unscaledTime(), text);
        ++drawn;
    }
    // Sends the indicator's dots when no banner or ad followed to flush them.
    batch_.flush();
    return drawn;
}

}  // namespace engine::sdl_legacy
