// app/window_loop.h
// The windowed run: an SDL window and renderer, frames on the wall clock, the device's
// keyboard, mouse and touch fed to the input layer, sound through SDL audio, each frame drawn
// and shown. The game is laid out at the screen size (--size) and scaled to fit the window,
// so a resized window shows the same picture larger or smaller, letterboxed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/sdl_audio_output.h"
#include "engine/core/world.h"
#include "engine/input/sdl_input_backend.h"
#include "engine/render/frame_renderer.h"

struct SDL_Window;
struct SDL_Renderer;

namespace shipyard {

class WindowLoop {
public:
    // Whether the environment names a display (DISPLAY or WAYLAND_DISPLAY set).
    static bool displayNamed();

    // Opens a resizable window of width x height, or returns nullptr with the reason (no
    // display, SDL's video refused). maxFps caps the frame rate where the display does not
    // pace presents itself.
    static std::unique_ptr<WindowLoop> open(engine::World& world, int width, int height, double maxFps,
                                            std::string& why);
    ~WindowLoop();
    WindowLoop(const WindowLoop&) = delete;
    WindowLoop& operator=(const WindowLoop&) = delete;

    // One frame: pending events to the input backend, the world advanced by the real time
    // since the last frame (the world clamps long stalls), the frame drawn and shown. False
    // once the window has been closed; the world is then not advanced.
    bool frame();

    // Draws the world as it is now, shows it and writes what the window shows as a PNG.
    bool snapshot(const std::string& file, std::string& error);

private:
    WindowLoop(engine::World& world, int width, int height, double maxFps);
    void draw();

    engine::World& world_;
    int width_, height_;
    double minFrameSeconds_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<engine::FrameRenderer> frameRenderer_;
    engine::SdlInputBackend input_;
    std::unique_ptr<engine::SdlAudioOutput> audio_;
    std::uint64_t lastCounter_ = 0;
    bool closed_ = false;
};

}  // namespace shipyard
