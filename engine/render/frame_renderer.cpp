// engine/render/frame_renderer.cpp
#include "engine/render/frame_renderer.h"

#include "engine/core/settings.h"
#include "engine/core/world.h"
#include "engine/render/draw_list.h"
#include "engine/render/mesh_library.h"
#include "engine/render/overlay_painter.h"
#include "engine/render/scene_renderer.h"
#include "engine/render/shader_sources.h"
#include "engine/render/text_painter.h"
#include "engine/render/texture_library.h"
#include "engine/render/ui_batch.h"
#include "engine/render/ui_painter.h"
#include "engine/ui/screen.h"

namespace engine {

// Draws one frame: UI geometry is built first into one shared batch, the 3D scene is drawn, and
// the UI then goes over it as markers, canvases and overlays. The three passes hold indices into
// the batch's runs, so batch and passes are cleared and refilled together. The libraries and
// painters live as long as the renderer and are shared by the scene and the UI.
struct FrameRenderer::Impl {
    Impl(World& w, gl::Device& d)
        : world(w),
          device(d),
          textures(d),
          meshes(d),
          scene(d, meshes, textures),
          text(d, w.service<Settings>().getString("fontPath", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"),
               w.service<Settings>().getString("boldFontPath", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")) {}

    void buildUi(const ScreenMapping& mapping, RenderStats& stats);
    void drawUiPass(DrawPass& pass, glm::vec2 size);

    World& world;
    gl::Device& device;
    TextureLibrary textures;
    MeshLibrary meshes;
    SceneRenderer scene;
    TextPainter text;
    UiPainter ui;
    OverlayPainter overlays;
    UiBatch batch;
    gl::ProgramHandle uiProgram;
    bool uiProgramTried = false;
    DrawPass markerPass{DrawPass::Order::submitted};
    DrawPass canvasPass{DrawPass::Order::submitted};
    DrawPass overlayPass{DrawPass::Order::submitted};
};

// Starts by emptying everything, the element count included, so a second call in the same frame
// replaces the first result instead of adding to it.
void FrameRenderer::Impl::buildUi(const ScreenMapping& mapping, RenderStats& stats) {
    batch.clear();
    markerPass.clear();
    canvasPass.clear();
    overlayPass.clear();
    stats.uiElements = 0;
    // Runs made from here on are entered in the pass named last, so each begin must come before
    // its painter.
    batch.begin(markerPass);
    stats.uiElements += overlays.drawMarkers(world, mapping, batch, textures, text);
    batch.begin(canvasPass);
    stats.uiElements += ui.draw(world, mapping, batch, textures, text);
    batch.begin(overlayPass);
    stats.uiElements += overlays.drawOverlays(world, mapping, batch, textures, text);
    batch.end();
}

// Draws the pass's runs in submission order, since these passes ignore keys. Without a linked
// program the UI is skipped.
void FrameRenderer::Impl::drawUiPass(DrawPass& pass, glm::vec2 size) {
    if (pass.empty() || !uiProgram) return;
    device.setUniform(uiProgram, gl::Uniform::viewportSize, size);
    for (const DrawItem& item : pass.sorted()) {
        const UiBatch::Run& run = batch.runs()[item.index];
        gl::DrawCall call;
        call.program = uiProgram;
        // No depth test or depth write: later runs simply blend over earlier ones.
        call.state = gl::state::blendAlpha | gl::state::colorWrite;
        call.source = gl::DrawSource::ui;
        call.first = run.first;
        call.count = run.count;
        call.textures[0] = run.texture;
        device.draw(call, "UI");
    }
}

FrameRenderer::FrameRenderer(World& world, gl::Device& device) : impl_(std::make_unique<Impl>(world, device)) {}

FrameRenderer::~FrameRenderer() = default;

RenderStats FrameRenderer::draw(gl::TargetHandle target) {
    Impl& m = *impl_;
    RenderStats stats;
    const glm::ivec2 size = m.device.targetSize(target);
    // An unknown target has size 0x0 and ends here too, with all counts zero.
    if (size.x < 1 || size.y < 1) return stats;
    const glm::vec2 screen = m.world.service<Screen>().size();
    const ScreenMapping mapping{screen, glm::vec2(size)};
    m.textures.beginFrame();

    // The UI first (only geometry), so every picture it needs is up before any draw.
    const std::uint32_t generation = m.text.generation();
    m.buildUi(mapping, stats);
    // Runs built before the restart may hold glyph coordinates of the old atlas, so all are
    // rebuilt, once.
    if (m.text.generation() != generation) m.buildUi(mapping, stats);   // the glyph atlas filled up and began again
    m.text.upload();

    // The UI passes bind no framebuffer themselves: they draw into the one left bound here.
    const SceneStats s = m.scene.draw(m.world, target, screen);
    stats.triangles = s.triangles;
    stats.drawCalls = s.drawCalls;
    stats.culled = s.culled;
    stats.shadowCasters = s.shadowCasters;

    if (!m.uiProgramTried) {
        // Set before the attempt, so a shader that fails is not tried again each frame.
        m.uiProgramTried = true;
        m.uiProgram = m.device.sharedProgram("ui", {shaderSource("ui.vert.glsl")}, {shaderSource("ui.frag.glsl")});
    }
    // One upload serves all three passes; each run is a range of these vertices.
    m.device.setUiVertices(m.batch.vertices());
    const glm::vec2 pixels(size);
    m.drawUiPass(m.markerPass, pixels);
    m.drawUiPass(m.canvasPass, pixels);
    m.drawUiPass(m.overlayPass, pixels);
    return stats;
}

}  // namespace engine
