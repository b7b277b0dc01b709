// engine/render/sdl_legacy/offscreen_target.cpp
#include "engine/render/sdl_legacy/offscreen_target.h"

#include <SDL.h>
#include <stb/stb_image_write.h>

#include "engine/core/world.h"

namespace engine::sdl_legacy {

// Keeps an SDL surface and a software renderer that draws into it; render() runs a FrameRenderer
// over the pair, and pixel() and savePng() then read the surface itself. A side outside 1 to
// kMaxSide leaves both pointers null, which the methods test before using them.
OffscreenTarget::OffscreenTarget(int width, int height) : width_(width), height_(height) {
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return;
    // ARGB8888 is the software renderer's fastest format; savePng converts.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
}

// Teardown runs against the order of creation: the renderer draws into the surface, so it has to
// go first.
OffscreenTarget::~OffscreenTarget() {
    frame_.reset();   // its textures belong to the renderer
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

RenderStats OffscreenTarget::render(World& world) {
    if (!renderer_) return {};
    // The FrameRenderer is bound to one world, so it is built on the first call and again when
    // another world is passed; otherwise its caches carry over.
    if (world_ != &world || !frame_) {
        frame_ = std::make_unique<FrameRenderer>(world);
        world_ = &world;
    }
    const RenderStats stats = frame_->draw(renderer_, width_, height_);
    // SDL may hold drawing commands back; presenting carries them out, so the surface holds the
    // finished frame when it is read.
    SDL_RenderPresent(renderer_);
    return stats;
}

std::uint32_t OffscreenTarget::pixel(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    // The pitch is in bytes and may exceed width * 4, so the row is found by bytes before indexing
    // pixels.
    const auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + static_cast<std::ptrdiff_t>(y) * surface_->pitch;
    const std::uint32_t argb = reinterpret_cast<const std::uint32_t*>(row)[x];
    // Rotates alpha from the top byte to the bottom one: 0xFF102030 becomes 0x102030FF.
    return (argb << 8) | (argb >> 24);
}

bool OffscreenTarget::savePng(const std::string& file, std::string& error) const {
    if (!surface_) {
        error = "cannot write snapshot " + file + ": no picture of size " + std::to_string(width_) + "x" +
                std::to_string(height_) + " (each side must be 1 to " + std::to_string(kMaxSide) + ")";
        return false;
    }
    // RGBA32 means the bytes R, G, B, A in memory on any byte order, as the PNG writer expects.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface_, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) {
        error = "cannot write snapshot " + file + ": " + SDL_GetError();
        return false;
    }
    const bool ok = stbi_write_png(file.c_str(), rgba->w, rgba->h, 4, rgba->pixels, rgba->pitch) != 0;
    SDL_FreeSurface(rgba);
    if (!ok) error = "cannot write snapshot " + file;
    return ok;
}

bool renderToPng(World& world, int width, int height, const std::string& file, std::string& error) {
    OffscreenTarget target(width, height);
    if (!target.valid()) return target.savePng(file, error);
    target.render(world);
    return target.savePng(file, error);
}

}  // namespace engine::sdl_legacy
