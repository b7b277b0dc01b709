// engine/render/offscreen_target.h
// Drawing with no window: the process's off-screen GL context (EGL, Mesa's surfaceless
// platform: no display, no GPU) and a framebuffer object, for snapshots, tests and
// benchmarks. The picture is read back after every frame. Where no GL context can be had,
// nothing is drawn and savePng says why.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/frame_renderer.h"

namespace engine {

namespace gl {
class Device;
}

// The device on the off-screen context, made with it on first use; nullptr with the reason
// when there is none.
gl::Device* offscreenDevice(std::string& why);

// Renders the world once off-screen and writes a PNG. False (and `error` set) when the size
// is invalid, there is no GL context or the file can't be written.
bool renderToPng(World& world, int width, int height, const std::string& file, std::string& error, int samples = 0);

// An off-screen target kept across frames: a framebuffer of width x height with `samples`
// (0, 2 or 4) for multisampling, and a FrameRenderer for the world it last rendered. A size
// outside 1..kMaxSide makes no target.
class OffscreenTarget {
public:
    static constexpr int kMaxSide = 8192;
    OffscreenTarget(int width, int height, int samples = 0);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    RenderStats render(World& world);
    bool savePng(const std::string& file, std::string& error) const;
    // 0xRRGGBBAA of the last frame, from the top-left; 0 outside the picture.
    std::uint32_t pixel(int x, int y) const;
    // RGBA bytes of the last frame, rows from the top.
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    bool valid() const { return static_cast<bool>(target_); }
    // Why there is no target (empty when valid).
    const std::string& problem() const { return problem_; }
    int width() const { return width_; }
    int height() const { return height_; }
    int samples() const { return samples_; }

private:
    int width_, height_, samples_;
    gl::Device* device_ = nullptr;
    gl::TargetHandle target_;
    std::unique_ptr<FrameRenderer> frame_;
    World* world_ = nullptr;
    std::vector<std::uint8_t> pixels_;
    std::string problem_;
};

}  // namespace engine
