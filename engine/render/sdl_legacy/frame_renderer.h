// engine/render/sdl_legacy/frame_renderer.h
// The painter that drew the game before the GL renderer, kept only as the benchmarks' peer
// until they have measured the two side by side. Draws the world through SDL's 2D geometry rendering: the 3D view (flat-shaded, depth-sorted
// triangles), the HUD markers, the canvases by sorting order, then the overlays (activity
// indicator, ad banners, a full-screen ad). The same code draws into a window's renderer and
// into an off-screen software surface (no GPU, no display). The UI is laid out at the
// Screen size and scaled to the size drawn (screen_mapping.h turns pixels back into points).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/screen_mapping.h"

struct SDL_Renderer;

namespace engine {
class World;
}  // namespace engine

namespace engine::sdl_legacy {


struct RenderStats {
    int triangles = 0;   // 3D triangles sent to the renderer this frame
    int uiElements = 0;  // UI graphics and overlays drawn this frame
};

class FrameRenderer {
public:
    // Loads the font lazily on first text; never fails hard (no font: text skipped, one
    // error line).
    explicit FrameRenderer(World& world);
    ~FrameRenderer();
    FrameRenderer(const FrameRenderer&) = delete;
    FrameRenderer& operator=(const FrameRenderer&) = delete;

    // Draws the world's current state at width x height into `renderer` (not presented).
    // The renderer must outlive this object: its textures are freed here.
    RenderStats draw(SDL_Renderer* renderer, int width, int height);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine::sdl_legacy

