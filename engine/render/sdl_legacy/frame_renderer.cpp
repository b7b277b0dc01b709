// engine/render/sdl_legacy/frame_renderer.cpp
#include "engine/render/sdl_legacy/frame_renderer.h"

#include <SDL.h>

#include "engine/core/settings.h"
#include "engine/core/world.h"
#include "engine/render/sdl_legacy/overlay_painter.h"
#include "engine/render/sdl_legacy/scene_painter.h"
#include "engine/render/sdl_legacy/sdl_texture_cache.h"
#include "engine/render/sdl_legacy/text_painter.h"
#include "engine/render/sdl_legacy/ui_painter.h"
#include "engine/ui/screen.h"

namespace engine::sdl_legacy {

// Draws a frame by running the painters in a fixed order over one renderer and one screen mapping:
// 3D scene, HUD markers, UI, then overlays, so what comes later covers what came before. The
// painters are handed the shared texture cache and text painter, which must both be given the
// frame's renderer through beginFrame() before the first painter runs.
struct FrameRenderer::Impl {
    explicit Impl(World& w)
        : world(w),
          text(w.service<Settings>().getString("fontPath", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")) {}

    World& world;
    // Declared before the painters that hold textures of theirs; all go before the renderer.
    SdlTextureCache textures;
    TextPainter text;
    ScenePainter scene;
    UiPainter ui;
    OverlayPainter overlays;
};

FrameRenderer::FrameRenderer(World& world) : impl_(std::make_unique<Impl>(world)) {}

FrameRenderer::~FrameRenderer() = default;

RenderStats FrameRenderer::draw(SDL_Renderer* renderer, int width, int height) {
    RenderStats stats;
    // Returns zero counts before the caches are given a renderer; a zero size would also leave
    // ScreenMapping::toScreen() dividing by zero.
    if (!renderer || width < 1 || height < 1) return stats;
    Impl& m = *impl_;
    const ScreenMapping mapping{m.world.service<Screen>().size(),
                                {static_cast<float>(width), static_cast<float>(height)}};
    m.textures.beginFrame(renderer);
    m.text.beginFrame(renderer);
    stats.triangles = m.scene.draw(m.world, renderer, mapping, m.textures);
    // Three painters add to uiElements, while triangles comes from the scene alone.
    stats.uiElements += m.overlays.drawMarkers(m.world, renderer, mapping, m.textures, m.text);
    stats.uiElements += m.ui.draw(m.world, renderer, mapping, m.textures, m.text);
    stats.uiElements += m.overlays.drawOverlays(m.world, renderer, mapping, m.text);
    return stats;
}

}  // namespace engine::sdl_legacy
