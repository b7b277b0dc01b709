// engine/render/sdl_legacy/overlay_painter.h
// What lies over the canvases: the HUD markers while their layer's `render` is on (a mark
// and label at each marker, pinned to the screen's edge when off screen), the activity
// indicator while it runs, the ad stand-ins' visible banners and their full-screen ad with
// its close control. Services that were never used draw nothing and are not created.
#pragma once

#include <vector>

#include <SDL.h>
#include <glm/glm.hpp>

#include "engine/packages/hud_markers.h"
#include "engine/render/sdl_legacy/geometry_batch.h"
#include "engine/render/screen_mapping.h"

namespace engine {
class World;
struct AdOverlay;
}  // namespace engine

namespace engine::sdl_legacy {

class SdlTextureCache;
class TextPainter;

class OverlayPainter {
public:
    int drawMarkers(World& world, SDL_Renderer* renderer, const ScreenMapping& mapping, SdlTextureCache& textures,
                    TextPainter& text);
    // The activity indicator and the ads; returns the overlays drawn.
    int drawOverlays(World& world, SDL_Renderer* renderer, const ScreenMapping& mapping, TextPainter& text);

    static constexpr float kMarkerSize = 24;   // screen points

private:
    // A box in screen points, in a solid colour.
    void box(glm::vec2 min, glm::vec2 max, SDL_Color color);
    void fullScreenAd(const AdOverlay& ad, double now, TextPainter& text);

    ScreenMapping mapping_;
    GeometryBatch batch_;
    std::vector<HudMarkerPlacement> placed_;
};

}  // namespace engine::sdl_legacy
