// engine/render/frame_renderer.h
// Draws the world into a GL framebuffer as an ordered list of passes: the 3D view (shadow
// map, opaque surfaces and sky, transparent surfaces far to near; scene_renderer.h), the HUD
// markers, the canvases by sorting order, then the overlays (activity indicator, ad banners,
// a full-screen ad). The same code draws into a window (through the window's framebuffer
// object) and off-screen (offscreen_target.h). The UI is laid out at the Screen size and
// scaled to the picture (screen_mapping.h turns pixels back into points).
#pragma once

#include <memory>

#include "engine/render/gl/device.h"
#include "engine/render/screen_mapping.h"

namespace engine {

class World;

struct RenderStats {
    int triangles = 0;    // 3D triangles drawn for the camera this frame
    int uiElements = 0;   // UI graphics, markers and overlays drawn this frame
    int drawCalls = 0;    // of the 3D view
    int culled = 0;       // mesh parts left out as outside the view
    int shadowCasters = 0;   // mesh parts drawn into the shadow map
};

class FrameRenderer {
public:
    // The font ("fontPath" setting) is opened on first text; without it text is skipped
    // (one error line). The device's context must be current whenever this is used.
    FrameRenderer(World& world, gl::Device& device);
    ~FrameRenderer();
    FrameRenderer(const FrameRenderer&) = delete;
    FrameRenderer& operator=(const FrameRenderer&) = delete;

    // Draws the world's current state into `target` (a colour target; the picture is its size).
    RenderStats draw(gl::TargetHandle target);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
