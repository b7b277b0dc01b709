// engine/render/ui_batch.cpp
#include "engine/render/ui_batch.h"

namespace engine {

// Gathers triangles into one vertex list, cut into runs where the texture or the pass changes.
// Rectangles and quads all go through triangles, which opens runs as needed, and closing a run
// hands its index to the pass. Geometry added before begin is dropped, and end must follow the
// last of it or the final run never reaches its pass.
void UiBatch::clear() {
    vertices_.clear();
    runs_.clear();
    pass_ = nullptr;
    open_ = false;
}

void UiBatch::begin(DrawPass& pass) {
    // Closed while pass_ is still the old one, which must get this run.
    end();
    pass_ = &pass;
}

void UiBatch::end() {
    if (open_ && pass_ && runs_.back().count > 0) pass_->add(0, static_cast<std::uint32_t>(runs_.size() - 1));
    else if (open_) runs_.pop_back();
    open_ = false;
}

void UiBatch::triangles(gl::TextureHandle texture, const gl::UiVertex* v, std::size_t count) {
    if (!count || !pass_) return;
    // Two quads in a row with one texture make a single run of 12 vertices.
    if (!open_ || runs_.back().texture != texture) {
        end();
        runs_.push_back({texture, static_cast<std::uint32_t>(vertices_.size()), 0});
        open_ = true;
    }
    vertices_.insert(vertices_.end(), v, v + count);
    runs_.back().count += static_cast<std::uint32_t>(count);
}

void UiBatch::quad(gl::TextureHandle texture, const glm::vec2 (&p)[4], const glm::vec2 (&uv)[4], std::uint32_t colour) {
    static constexpr int kCorners[6] = {0, 1, 2, 0, 2, 3};
    gl::UiVertex v[6];
    for (int i = 0; i < 6; ++i) {
        const auto k = static_cast<std::size_t>(kCorners[i]);
        v[i] = {p[k], uv[k], colour};
    }
    triangles(texture, v, 6);
}

void UiBatch::rect(gl::TextureHandle texture, glm::vec2 min, glm::vec2 max, glm::vec4 uv, std::uint32_t colour) {
    const glm::vec2 p[4] = {min, {max.x, min.y}, max, {min.x, max.y}};
    const glm::vec2 t[4] = {{uv.x, uv.y}, {uv.z, uv.y}, {uv.z, uv.w}, {uv.x, uv.w}};
    quad(texture, p, t, colour);
}

}  // namespace engine
