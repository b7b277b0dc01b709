// engine/render/offscreen_target.cpp
#include "engine/render/offscreen_target.h"

#include <stb/stb_image_write.h>

#include "engine/core/world.h"
#include "engine/render/gl/device.h"
#include "engine/render/gl/egl_context.h"

namespace engine {

// One device serves every target in the process. The context is asked for first on each call, so a
// failure leaves the device unmade and a later call may try again.
gl::Device* offscreenDevice(std::string& why) {
    static std::unique_ptr<gl::Device> device;
    gl::EglContext* context = gl::EglContext::shared(why);
    if (!context) return nullptr;
    // Made after the context, so it goes before it at exit.
    if (!device) device = std::make_unique<gl::Device>(*context);
    return device.get();
}

// Reports failure through state: each early exit leaves `target_` empty and `problem_` set, which
// valid() and savePng rely on.
OffscreenTarget::OffscreenTarget(int width, int height, int samples) : width_(width), height_(height), samples_(samples) {
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
        problem_ = "no picture of size " + std::to_string(width) + "x" + std::to_string(height) + " (each side must be 1 to " +
                   std::to_string(kMaxSide) + ")";
        return;
    }
    std::string why;
    device_ = offscreenDevice(why);
    if (!device_) {
        problem_ = "no GL context for pictures: " + why;
        return;
    }
    target_ = device_->createTarget({width, height, samples, true, "off-screen picture"});
    if (!target_) problem_ = "the GL device cannot make a " + std::to_string(width) + "x" + std::to_string(height) + " picture";
    else samples_ = device_->targetSamples(target_);
}

// The renderer was built on this device, so it goes first. `device_` is null if the constructor
// gave up before getting one.
OffscreenTarget::~OffscreenTarget() {
    frame_.reset();
    if (device_) device_->destroy(target_);
}

RenderStats OffscreenTarget::render(World& world) {
    if (!target_) return {};
    // A FrameRenderer is tied to one world; it is kept from frame to frame and rebuilt only when
    // another world is passed.
    if (world_ != &world || !frame_) {
        frame_ = std::make_unique<FrameRenderer>(world, *device_);
        world_ = &world;
    }
    const RenderStats stats = frame_->draw(target_);
    // Clearing on a failed read keeps the previous frame from passing for this one: pixel() then
    // gives 0 and savePng reports an error.
    if (!device_->readPixels(target_, pixels_)) pixels_.clear();
    return stats;
}

std::uint32_t OffscreenTarget::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || pixels_.empty()) return 0;
    // Rows are packed with no padding, four bytes a pixel: in a picture 100 wide, (3, 2) starts at
    // byte (200 + 3) * 4 = 812.
    const std::uint8_t* p = pixels_.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
    // Red goes in the top byte: 255, 128, 0, 255 becomes 0xFF8000FF.
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

bool OffscreenTarget::savePng(const std::string& file, std::string& error) const {
    if (!target_) {
        error = "cannot write snapshot " + file + ": " + problem_;
        return false;
    }
    if (pixels_.empty()) {
        error = "cannot write snapshot " + file + ": nothing was drawn";
        return false;
    }
    if (!stbi_write_png(file.c_str(), width_, height_, 4, pixels_.data(), width_ * 4)) {
        error = "cannot write snapshot " + file;
        return false;
    }
    return true;
}

bool renderToPng(World& world, int width, int height, const std::string& file, std::string& error, int samples) {
    OffscreenTarget target(width, height, samples);
    // Without a target the drawing is skipped, and savePng below turns the stored problem into
    // `error`.
    if (target.valid()) target.render(world);
    return target.savePng(file, error);
}

}  // namespace engine
