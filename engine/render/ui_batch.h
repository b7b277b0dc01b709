// engine/render/ui_batch.h
// UI geometry for one frame: triangles in pixels of the picture, in the order they are to be
// drawn, gathered into runs that share a texture (each run one draw). Each run is an item of
// the pass that was current when it was made, so markers, canvases and overlays keep their
// order. The storage is kept from frame to frame.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/draw_list.h"
#include "engine/render/gl/device.h"

namespace engine {

class UiBatch {
public:
    struct Run {
        gl::TextureHandle texture;
        std::uint32_t first = 0, count = 0;   // vertices
    };

    // A new frame: no vertices, no runs.
    void clear();
    // What follows goes to `pass`, after what went there before.
    void begin(DrawPass& pass);
    // Ends the current run (so the pass gets it).
    void end();

    // Triangles, three vertices each; `texture` must be valid (a plain colour: the white one).
    void triangles(gl::TextureHandle texture, const gl::UiVertex* v, std::size_t count);
    // A quadrilateral p0..p3 (pixels) as two triangles.
    void quad(gl::TextureHandle texture, const glm::vec2 (&p)[4], const glm::vec2 (&uv)[4], std::uint32_t colour);
    // An upright rectangle in pixels with the texture region uv (u0, v0, u1, v1).
    void rect(gl::TextureHandle texture, glm::vec2 min, glm::vec2 max, glm::vec4 uv, std::uint32_t colour);

    const std::vector<gl::UiVertex>& vertices() const { return vertices_; }
    const std::vector<Run>& runs() const { return runs_; }

private:
    std::vector<gl::UiVertex> vertices_;
    std::vector<Run> runs_;
    DrawPass* pass_ = nullptr;
    bool open_ = false;
};

}  // namespace engine
