// app/window_loop.h
// The windowed run: an SDL window and renderer, frames on the wall clock, the device's
// keyboard, mouse and touch fed to the input layer (or to a full-screen ad over it), sound through SDL audio, each frame drawn
// and shown. The game is laid out at the screen size (--size) and scaled to fit the window,
// so a resized window shows the same picture larger or smaller, letterboxed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "engine/audio/sdl_audio_output.h"
#include "engine/core/world.h"
#include "engine/input/sdl_input_backend.h"
#include "engine/render/frame_renderer.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace shipyard {

// What a press on the screen met while a full-screen ad covers the game.
enum class AdPress { None, Closed, Clicked, Covered };

// A press at `point` (screen points, y up) meets the full-screen ad first, as a finger on a
// phone does: on its close box it closes the ad, elsewhere it is a tap on the ad (a video
// takes it silently: Covered). None when no ad is up: the press is the game's. The video is
// drawn over a display ad, so it is met first.
AdPress pressFullScreenAd(engine::World& world, glm::vec2 point);

// Makes the ads the cover over the game in the world's input feed: every press from the
// device or a script meets a full-screen ad first, then a banner drawn where it lands.
void coverGameWithAds(engine::World& world);

// The window's events sent where they belong: a close request ends the run; while a
// full-screen ad is up, presses and drags meet the ad, never the game; otherwise a press on
// a banner drawn over the game is the banner's; everything else goes to the input backend. Releases always reach it: it lets go only of what it holds, so the
// release of a press the ad took does nothing there.
class WindowEvents {
public:
    explicit WindowEvents(engine::World& world);

    // The size of the space mouse events are measured in (the renderer's logical size).
    void setViewSize(glm::vec2 size);
    void handle(const SDL_Event& event);
    bool closeRequested() const { return closed_; }
    // Once a frame: the game's pointer lock, released while a full-screen ad is up.
    void applyPointerLock();

    std::function<void()> onSaveRecording;   // F12: the recent past saved as a recording

private:
    // True when the event was the ad's.
    bool toAd(const SDL_Event& event);
    glm::vec2 toScreen(glm::vec2 viewPoint) const;

    engine::World& world_;
    engine::SdlInputBackend input_;
    std::optional<glm::vec2> view_;
    bool closed_ = false;
};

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

    // F12 in the window: save the recent past as a recording.
    std::function<void()> onSaveRecording;

private:
    WindowLoop(engine::World& world, int width, int height, double maxFps);
    void draw();

    engine::World& world_;
    int width_, height_;
    double minFrameSeconds_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<engine::FrameRenderer> frameRenderer_;
    WindowEvents events_;
    std::unique_ptr<engine::SdlAudioOutput> audio_;
    std::uint64_t lastCounter_ = 0;
};

}  // namespace shipyard
