// engine/render/sdl_legacy/offscreen_target.h
// Drawing with no window: SDL's software renderer on an RGBA surface, for snapshots, tests
// and benchmarks. Needs no video subsystem and no display.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/sdl_legacy/frame_renderer.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace engine::sdl_legacy {

// Off-screen: renders the world once into an RGBA surface with SDL's software renderer and
// writes a PNG. False (and `error` set) when the size is invalid or the file can't be written.
bool renderToPng(World& world, int width, int height, const std::string& file, std::string& error);

// An off-screen target kept across frames (benchmarks, periodic snapshots): owns an SDL
// surface, its software renderer and a FrameRenderer for the world it last rendered. A size
// outside 1..kMaxSide makes no surface: nothing is drawn and savePng reports it.
class OffscreenTarget {
public:
    static constexpr int kMaxSide = 8192;
    OffscreenTarget(int width, int height);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    RenderStats render(World& world);
    bool savePng(const std::string& file, std::string& error) const;
    // 0xRRGGBBAA of the last frame; 0 outside the target.
    std::uint32_t pixel(int x, int y) const;
    bool valid() const { return renderer_ != nullptr; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    int width_;
    int height_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<FrameRenderer> frame_;
    World* world_ = nullptr;
};

}  // namespace engine::sdl_legacy
