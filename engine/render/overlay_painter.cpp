// engine/render/overlay_painter.cpp
#include "engine/render/overlay_painter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <glm/gtc/constants.hpp>

#include "engine/core/mesh_filter.h"
#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/packages/hud_marker.h"
#include "engine/packages/hud_markers.h"
#include "engine/render/ad_overlay_layout.h"
#include "engine/render/colour.h"
#include "engine/render/text_painter.h"
#include "engine/render/texture_library.h"
#include "engine/render/ui_batch.h"
#include "engine/render/view_projection.h"
#include "engine/services/ad_view.h"
#include "engine/services/display_ads.h"
#include "engine/services/video_ads.h"

namespace engine {
namespace {

// Red goes in the lowest byte and alpha in the highest, so {230, 230, 230, 255} becomes
// 0xFFE6E6E6.
std::uint32_t pack(glm::u8vec4 c) {
    return std::uint32_t{c.x} | std::uint32_t{c.y} << 8 | std::uint32_t{c.z} << 16 | std::uint32_t{c.w} << 24;
}

// Where a ray from `centre` along `d` leaves the box [lo, hi] (centre inside it).
glm::vec2 edgePoint(glm::vec2 centre, glm::vec2 d, glm::vec2 lo, glm::vec2 hi) {
    // The nearest side the ray meets wins. From (400, 300) along (0.6, 0.8) in a box reaching to
    // (776, 576), x allows 626.7 and y 345, so the point is (607, 576). A zero component sets no
    // limit and is never divided by.
    float t = std::numeric_limits<float>::max();
    if (d.x > 0) t = std::min(t, (hi.x - centre.x) / d.x);
    if (d.x < 0) t = std::min(t, (lo.x - centre.x) / d.x);
    if (d.y > 0) t = std::min(t, (hi.y - centre.y) / d.y);
    if (d.y < 0) t = std::min(t, (lo.y - centre.y) / d.y);
    // On a tiny screen the centre can lie outside the box and give a negative distance; the point
    // then stays at the centre.
    return centre + d * std::max(t, 0.0f);
}

}  // namespace

void OverlayPainter::box(glm::vec2 min, glm::vec2 max, glm::u8vec4 colour) {
    const glm::vec2 p[4] = {min, {max.x, min.y}, max, {min.x, max.y}};
    fan(p, 4, pack(colour));
}

// Every triangle shares the first corner, so the points must go round a convex outline in order:
// four corners give (0, 1, 2) and (0, 2, 3). Fewer than three draw nothing. The mapping, batch and
// white texture must have been set by drawMarkers or drawOverlays in the same call.
void OverlayPainter::fan(const glm::vec2* points, int count, std::uint32_t colour) {
    gl::UiVertex v[8];
    // Corners past the eighth are dropped so that `v` is not overrun.
    count = std::min(count, 8);
    for (int i = 0; i < count; ++i) v[i] = {mapping_.toPixels(points[i]), {0, 0}, colour};
    for (int i = 1; i + 1 < count; ++i) {
        const gl::UiVertex tri[3] = {v[0], v[i], v[i + 1]};
        batch_->triangles(white_, tri, 3);
    }
}

// The box reaches 0.7 of `size` above and below the centre, so size 20 spans 28 points. Points run
// upwards and pixels downwards, so the corners are sorted again after mapping.
OverlayPainter::PixelBox OverlayPainter::labelBox(glm::vec2 centre, float halfWidth, int size) const {
    const glm::vec2 a = mapping_.toPixels(centre + glm::vec2(-halfWidth, size * 0.7f));
    const glm::vec2 b = mapping_.toPixels(centre + glm::vec2(halfWidth, -size * 0.7f));
    return {glm::min(a, b), glm::max(a, b)};
}

// Uses the vertical scale alone: size 14 at a scale of 2 becomes 28 pixels.
int OverlayPainter::pixelSize(int size) const {
    return static_cast<int>(std::lround(static_cast<float>(size) * mapping_.scale().y));
}

void OverlayPainter::label(const std::string& s, glm::vec2 centre, float halfWidth, int size, glm::vec4 colour) {
    const PixelBox box = labelBox(centre, halfWidth, size);
    text_->draw(*batch_, s, pixelSize(size), colour, box.min, box.max);
}

void OverlayPainter::markerLabels() {
    constexpr int kSize = 14;
    const float half = kMarkerSize * 0.5f, halfHeight = kSize * 0.7f, halfWidth = 4 * kMarkerSize;
    const int pixels = pixelSize(kSize);
    const glm::vec2 shadow = glm::round(glm::vec2(1, 1) * mapping_.scale());   // a point down and right, in pixels
    constexpr float kMargin = 2;                                                // pixels from the screen's sides
    // The nearest marker's name first: where two would cover each other, the farther one moves.
    // (std::sort with the order as the tie-break: std::stable_sort would allocate every frame.)
    std::sort(labels_.begin(), labels_.end(),
              [](const Label& a, const Label& b) { return a.depth != b.depth ? a.depth < b.depth : a.order < b.order; });
    // Keeps its storage, so later frames need not allocate again.
    placed_.clear();
    for (const Label& l : labels_) {
        // Under the mark; over it at the screen's foot, and then further names stack upwards.
        const float below = l.mark.y - half - 10;
        // Points count up from the screen's foot. A mark at y = 40 puts the name's centre at 18,
        // and 18 - 9.8 is still on the screen; a mark at 30 gives 8, which is not, so the name
        // goes above at 52.
        const bool under = below - halfHeight >= 0;
        const glm::vec2 centre(l.mark.x, under ? below : l.mark.y + half + 10);
        const auto [lo, hi] = labelBox(centre, halfWidth, kSize);
        // The text's own extent in pixels (left, top, right, bottom), not the wide layout box,
        // decides the moves and clashes below. A name with no extent is skipped and takes up no
        // room.
        const std::optional<glm::vec4> r = text_->measure(*l.text, pixels, lo, hi);
        if (!r) continue;
        glm::vec2 move(0);
        // Whole on the screen: in from a side as far as it takes, where it is narrow enough.
        const float width = r->z - r->x, room = mapping_.pixels.x - 2 * kMargin;
        // Moves are whole pixels, rounded inwards: a left side at -5.4 moves by 8 to 2.6. A name
        // wider than the room is left where it is, since no shift would fit both ends.
        if (width <= room) {
            if (r->x < kMargin) move.x = std::ceil(kMargin - r->x);
            else if (r->z > mapping_.pixels.x - kMargin) move.x = std::floor(mapping_.pixels.x - kMargin - r->z);
        }
        // Clear of the names placed before it: a line further from its mark each time, a few times.
        const float step = std::ceil(r->w - r->y + 2) * (under ? 1.0f : -1.0f);
        // Strict comparisons let names touch without counting as a clash.
        const auto clashes = [&](glm::vec4 box) {
            for (const glm::vec4& p : placed_)
                if (box.x < p.z && p.x < box.z && box.y < p.w && p.y < box.w) return true;
            return false;
        };
        // A positive step goes down the picture, away from a mark above the name. If the name is
        // 17 pixels high the step is 19, so two clashes in a row move it by 38. After four steps
        // it is drawn where it stands, even if it still covers another.
        for (int i = 0; i < 4 && clashes(*r + glm::vec4(move, move)); ++i) move.y += step;
        // The moved box is recorded, so farther names avoid where this one really ends up.
        placed_.push_back(*r + glm::vec4(move, move));
        // A dark copy a point down and right keeps the name legible over a bright or busy view.
        text_->draw(*batch_, *l.text, pixels, {0, 0, 0, 0.75f * l.colour.w}, lo + move + shadow, hi + move + shadow);
        text_->draw(*batch_, *l.text, pixels, l.colour, lo + move, hi + move);
    }
}

// Marks and arrows are drawn marker by marker, while names are only gathered and drawn at the end.
// The count includes markers pinned to the edge; it is 0 when there is no active layer for this
// world or no usable camera.
int OverlayPainter::drawMarkers(World& world, const ScreenMapping& mapping, UiBatch& batch, TextureLibrary& textures,
                                TextPainter& text) {
    const HudMarkers* layer = HudMarkers::instance();
    // The layer comes from a global instance, so it must be checked against the world being drawn.
    if (!layer || &layer->world() != &world || !layer->isActiveAndEnabled() || !layer->render) return 0;
    const Camera* view = layer->viewCamera();
    const std::optional<ViewProjection> vp = view ? ViewProjection::of(*view, mapping.screen) : std::nullopt;
    if (!vp) return 0;
    // The drawing helpers read these members instead of taking arguments, so they must be set
    // before the first fan or label. The pointers are only meant for the length of this call.
    mapping_ = mapping;
    batch_ = &batch;
    text_ = &text;
    white_ = textures.white();
    const float half = kMarkerSize * 0.5f;
    const glm::vec2 screen = mapping.screen, centre = screen * 0.5f;
    int drawn = 0;
    labels_.clear();
    for (const HudMarker* m : layer->markers()) {
        const glm::vec4 clip = vp->viewProj * glm::vec4(m->transform().position(), 1);
        // Keeps a w that is negative or close to zero out of toScreen. A marker nearer than the
        // near plane is pinned to the edge like one behind the camera.
        const bool inFront = clip.w > vp->nearPlane;
        glm::vec2 at = inFront ? vp->toScreen(clip) : centre;
        const bool onScreen = inFront && at.x >= 0 && at.y >= 0 && at.x <= screen.x && at.y <= screen.y;
        const std::uint32_t colour = packRgba(m->color);
        if (!onScreen) {
            // Towards the target on the screen's plane: the clip position's direction holds in
            // front of the camera and behind it alike (where dividing by w would turn it round).
            glm::vec2 d = glm::vec2(clip) * screen * 0.5f;
            // Normalizing a zero vector would give NaN. The limit grows with the screen: at
            // 800x600 the diagonal is 1000, so directions shorter than 0.1 count as straight
            // behind and point to the foot.
            if (glm::length(d) < 1e-4f * glm::length(screen)) d = {0, -1};   // straight behind: turn round
            d = glm::normalize(d);
            const float inset = half + kArrowSize;
            // The mark's centre keeps 12 + 12 = 24 points from each side. On a screen under 48
            // points across, the outer max stops the box from turning inside out.
            at = edgePoint(centre, d, glm::vec2(inset), glm::max(screen - inset, glm::vec2(inset)));
            // The arrow: a triangle from the mark's rim to the edge, pointing the way.
            const glm::vec2 side(-d.y, d.x);
            // The base sits one point outside the mark's rim; the tip is 12 points further on and
            // the base 16.8 points wide.
            const glm::vec2 base = at + d * (half + 1);
            const glm::vec2 tri[3] = {base + side * (kArrowSize * 0.7f), base + d * kArrowSize, base - side * (kArrowSize * 0.7f)};
            fan(tri, 3, colour);
        }
        // The diamond below covers both cases: a marker with no icon, and an icon for which the
        // library gives no texture.
        if (gl::TextureHandle icon = m->icon ? textures.get(m->icon.texture, TextureUse::ui) : gl::TextureHandle{}) {
            const glm::vec2 size(static_cast<float>(m->icon.texture->width), static_cast<float>(m->icon.texture->height));
            // The icon's rectangle is x, y, width and height in texels. In a texture 256 wide, x =
            // 64 and width 32 give u from 0.25 to 0.375.
            const glm::vec4 r = m->icon.rect;
            batch.rect(icon, mapping.toPixels(at + glm::vec2(-half, half)), mapping.toPixels(at + glm::vec2(half, -half)),
                       {r.x / size.x, r.y / size.y, (r.x + r.z) / size.x, (r.y + r.w) / size.y}, colour);
        } else {
            const glm::vec2 diamond[4] = {at + glm::vec2(0, -half), at + glm::vec2(half, 0), at + glm::vec2(0, half),
                                          at + glm::vec2(-half, 0)};
            fan(diamond, 4, colour);
        }
        // Only a pointer to the name is kept, which is enough because markerLabels uses it before
        // this call returns. Infinite depth sorts markers behind the camera last, so they give way
        // to the visible ones.
        if (!m->label.empty())
            labels_.push_back({&m->label, at, m->color, inFront ? clip.w : std::numeric_limits<float>::infinity(),
                               static_cast<int>(labels_.size())});
        ++drawn;
    }
    // Has to follow the loop: the names are placed by depth across all markers, and they must lie
    // over every mark.
    markerLabels();
    return drawn;
}

// Uses the mapping and batch set by drawOverlays. `now` must be on the same clock as `closesAt`;
// the caller passes the world's unscaled time.
void OverlayPainter::fullScreenAd(const AdOverlay& ad, double now) {
    const glm::vec2 screen = mapping_.screen;
    box({0, 0}, screen, {12, 12, 16, 240});
    box(screen * 0.2f, screen * 0.8f, {40, 44, 56, 255});
    const ScreenRect close = adCloseRect(screen);
    box(close.min, close.max, {90, 90, 96, 255});
    // The X: two bars corner to corner.
    const float inset = (close.max.x - close.min.x) * 0.25f, w = (close.max.x - close.min.x) * 0.06f;
    // `a` to `b` is one diagonal and `c` to `d` the other. On a 40-point control the inset is 10
    // and `w` 2.4, so the bars run between 10 and 30 on both axes, with their corners set 2.4
    // points to either side.
    const glm::vec2 a = close.min + inset, b = close.max - inset, c(a.x, b.y), d(b.x, a.y);
    const glm::vec2 bar1[4] = {a + glm::vec2(w, 0), b + glm::vec2(0, -w), b + glm::vec2(-w, 0), a + glm::vec2(0, w)};
    const glm::vec2 bar2[4] = {c + glm::vec2(0, -w), d + glm::vec2(-w, 0), d + glm::vec2(0, w), c + glm::vec2(w, 0)};
    fan(bar1, 4, pack({230, 230, 230, 255}));
    fan(bar2, 4, pack({230, 230, 230, 255}));

    const auto line = [&](const std::string& s, float y, int size) {
        label(s, {screen.x * 0.5f, y}, screen.x * 0.3f, size, {1, 1, 1, 1});
    };
    line("Ad: " + ad.kind, screen.y * 0.58f, 36);
    line(ad.service + " / " + ad.unit, screen.y * 0.47f, 18);
    // Rounded up, so 2.1 seconds left reads as 3 and 0 appears only once the time is reached; the
    // max keeps it from going negative after that.
    const int left = std::max(0, static_cast<int>(std::ceil(ad.closesAt - now)));
    line("closes in " + std::to_string(left) + " s", screen.y * 0.38f, 18);
}

// The order of drawing is the layering: the indicator, then banners, then full-screen ads over
// both. The indicator counts as one thing drawn, however many dots it has.
int OverlayPainter::drawOverlays(World& world, const ScreenMapping& mapping, UiBatch& batch, TextureLibrary& textures,
                                 TextPainter& text) {
    mapping_ = mapping;
    batch_ = &batch;
    text_ = &text;
    white_ = textures.white();
    int drawn = 0;
    const glm::vec2 screen = mapping.screen;

    if (const Device* device = world.findService<Device>(); device && device->activityIndicatorRunning()) {
        const ActivityIndicatorStyle style = device->activityIndicatorStyle();
        const bool small = style == ActivityIndicatorStyle::small || style == ActivityIndicatorStyle::inversedSmall;
        const bool inversed = style == ActivityIndicatorStyle::inversedLarge || style == ActivityIndicatorStyle::inversedSmall;
        const float radius = small ? 14.0f : 28.0f, dot = radius * 0.22f;
        const std::uint8_t shade = inversed ? 40 : 240;
        // Eight dots; the bright one goes round once a second.
        const int lead = static_cast<int>(std::fmod(world.unscaledTime(), 1.0) * 8);
        for (int i = 0; i < 8; ++i) {
            const float angle = glm::two_pi<float>() * static_cast<float>(i) / 8;
            // Sine for x and cosine for y put dot 0 at the top and run the rest clockwise, as y
            // points up.
            const glm::vec2 c = screen * 0.5f + radius * glm::vec2(std::sin(angle), std::cos(angle));
            // Steps since the bright dot passed; adding 8 keeps the remainder from going negative.
            // With the lead at 2, dot 7 has age (2 - 7 + 8) % 8 = 3 and alpha 255 - 78 = 177. The
            // oldest, at 7, still has 73, so the byte can't wrap.
            const int age = (lead - i + 8) % 8;
            box(c - dot, c + dot, {shade, shade, shade, static_cast<std::uint8_t>(255 - age * 26)});
        }
        ++drawn;
    }

    const DisplayAds* display = world.findService<DisplayAds>();
    if (display) {
        for (const auto& view : display->visibleViews()) {
            const ScreenRect r = adViewRect(view->size(), view->position(), screen);
            box(r.min, r.max, {70, 70, 78, 255});
            // Leaves two points of the darker box showing all round as a border.
            box(r.min + 2.0f, r.max - 2.0f, {235, 235, 240, 255});
            const float h = r.max.y - r.min.y;
            // The text takes 0.35 of the banner's height within 8 to 24 points: a height of 50
            // gives 17.5, rounded to 18, and 90 is held at 24.
            label("Ad: " + view->unit(), (r.min + r.max) * 0.5f, (r.max.x - r.min.x) * 0.5f,
                  static_cast<int>(std::lround(std::clamp(h * 0.35f, 8.0f, 24.0f))), {0.2f, 0.2f, 0.25f, 1});
            ++drawn;
        }
    }
    const VideoAds* video = world.findService<VideoAds>();
    // A service that doesn't exist adds a null, which is skipped. If both have an ad up, the video
    // one is drawn last and lies on top.
    for (const AdOverlay* ad : {display ? display->overlay() : nullptr, video ? video->overlay() : nullptr}) {
        if (!ad) continue;
        fullScreenAd(*ad, world.unscaledTime());
        ++drawn;
    }
    return drawn;
}

}  // namespace engine
