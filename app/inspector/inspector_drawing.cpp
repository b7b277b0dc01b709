// app/inspector/inspector_drawing.cpp
#include "app/inspector/inspector_drawing.h"

#include <cstdint>

#include <imgui.h>

#include "engine/render/shader_sources.h"

namespace shipyard::inspector {
namespace {

// The panels' only texture: what ImGui's draw commands name it by.
const ImTextureID kFontId = reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(1));

}  // namespace

InspectorDrawing::InspectorDrawing(engine::gl::Device& device, ImGuiContext* context) : device_(device) {
    // ImGui's current context is one global pointer, so the caller's is put back once the font has
    // been read from the given one.
    ImGuiContext* was = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(context);
    ImGuiIO& io = ImGui::GetIO();
    // Indices are unrolled here, so a list of any length is drawn whole.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    // The atlas owns the memory `pixels` is set to, so nothing here frees it.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    font_ = device_.createTexture({w, h, engine::gl::TextureFormat::rgba8, false, false, true, "the inspector's font"}, pixels);
    // Draw commands carry the atlas's id from here on. draw() skips a command with another id, so
    // this has to happen before the first frame it draws is built.
    io.Fonts->SetTexID(kFontId);
    ImGui::SetCurrentContext(was);
    program_ = device_.sharedProgram("ui", {engine::shaderSource("ui.vert.glsl")}, {engine::shaderSource("ui.frag.glsl")});
}

InspectorDrawing::~InspectorDrawing() { device_.destroy(font_); }

void InspectorDrawing::draw(const ImDrawData* data, engine::gl::TargetHandle window, glm::ivec2 pixels) {
    if (!data || !program_ || !font_ || pixels.x < 1 || pixels.y < 1) return;
    const glm::vec2 origin(data->DisplayPos.x, data->DisplayPos.y);
    const glm::vec2 scale(data->FramebufferScale.x, data->FramebufferScale.y);
    clipped_.clear();
    for (int l = 0; l < data->CmdListsCount; ++l) {
        const ImDrawList& list = *data->CmdLists[l];
        // Takes an index already offset by the command and gives the vertex in window pixels: with
        // the origin at 0 and a scale of 1.5, a corner at point 100 lands on pixel 150.
        const auto corner = [&](unsigned index) {
            const ImDrawVert& v = list.VtxBuffer[static_cast<int>(index)];
            return ClipVertex{(glm::vec2(v.pos.x, v.pos.y) - origin) * scale, {v.uv.x, v.uv.y}, v.col};
        };
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            // No callbacks are set by the panels, and every command draws with the font.
            if (cmd.UserCallback || cmd.TextureId != kFontId) continue;
            // The clip rectangle goes through the same mapping as the corners, so both are in
            // pixels when the triangle is cut.
            const glm::vec2 min = (glm::vec2(cmd.ClipRect.x, cmd.ClipRect.y) - origin) * scale;
            const glm::vec2 max = (glm::vec2(cmd.ClipRect.z, cmd.ClipRect.w) - origin) * scale;
            if (max.x <= min.x || max.y <= min.y) continue;
            for (unsigned i = 0; i + 2 < cmd.ElemCount; i += 3) {
                const ImDrawIdx* idx = &list.IdxBuffer[static_cast<int>(cmd.IdxOffset + i)];
                // A command's indices count from its own VtxOffset, which lets a list hold more
                // vertices than a 16-bit index reaches. Leaving the offset out would take corners
                // from another command's vertices.
                clipTriangle(corner(cmd.VtxOffset + idx[0]), corner(cmd.VtxOffset + idx[1]), corner(cmd.VtxOffset + idx[2]),
                             min, max, clipped_);
            }
        }
    }
    // With every triangle cut away there is nothing to draw, and no pass is begun.
    if (clipped_.empty()) return;
    vertices_.resize(clipped_.size());
    for (std::size_t i = 0; i < clipped_.size(); ++i) vertices_[i] = {clipped_[i].position, clipped_[i].uv, clipped_[i].color};
    device_.beginWindowPass(window, pixels);
    device_.setUiVertices(vertices_);
    // The vertices are in pixels by now, so the viewport is given in pixels too, not in points.
    device_.setUniform(program_, engine::gl::Uniform::viewportSize, glm::vec2(pixels));
    engine::gl::DrawCall call;
    call.program = program_;
    call.state = engine::gl::state::blendAlpha | engine::gl::state::colorWrite;
    call.source = engine::gl::DrawSource::ui;
    call.count = static_cast<std::uint32_t>(vertices_.size());
    call.textures[0] = font_;
    device_.draw(call, "the inspector");
}

}  // namespace shipyard::inspector
