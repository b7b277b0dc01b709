// app/inspector/inspector_drawing.h
// The inspector's panels drawn with the game's GL device, over what the window shows: ImGui's
// indexed triangles are unrolled into the device's UI stream, cut to their clip rectangles on
// the CPU (triangle_clip.h) and drawn with the UI program in runs of one texture (its font).
// Not ImGui's own OpenGL 3 renderer as Debian builds it: that one loads desktop GL through
// GLX, which neither the window's GLES context nor the off-screen EGL one is, and it would
// change GL state behind the device, which keeps track of its own.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "app/inspector/triangle_clip.h"
#include "engine/render/gl/device.h"

struct ImGuiContext;
struct ImDrawData;

namespace shipyard::inspector {

class InspectorDrawing {
public:
    // Uploads the font atlas of `context` (built already) and makes it the panels' texture.
    // The device's context must be current here, in draw() and when this goes.
    InspectorDrawing(engine::gl::Device& device, ImGuiContext* context);
    ~InspectorDrawing();
    InspectorDrawing(const InspectorDrawing&) = delete;
    InspectorDrawing& operator=(const InspectorDrawing&) = delete;

    // Draws `data` over a window of `pixels` as the last present() left it: the context's own
    // framebuffer, or `window` (a target standing in for one). Nothing for null data.
    void draw(const ImDrawData* data, engine::gl::TargetHandle window, glm::ivec2 pixels);

private:
    engine::gl::Device& device_;
    engine::gl::TextureHandle font_;
    engine::gl::ProgramHandle program_;
    std::vector<ClipVertex> clipped_;   // kept from frame to frame
    std::vector<engine::gl::UiVertex> vertices_;
};

}  // namespace shipyard::inspector
