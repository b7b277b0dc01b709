// app/window_loop.h
// The windowed run: an SDL window with a GL context, frames on the wall clock, the device's
// keyboard, mouse and touch fed to the input layer (or to a full-screen ad over it), sound
// through SDL audio, each frame drawn and shown. The game is laid out at the screen size
// (--size) and drawn at the window's size into a framebuffer of the same kind an off-screen
// picture uses, then shown letterboxed in the window; mouse and touch positions are mapped
// back through the letterbox, so a tap hits what is drawn under it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "engine/audio/sdl_audio_output.h"
#include "engine/core/world.h"
#include "engine/input/sdl_input_backend.h"
#include "engine/render/frame_renderer.h"
#include "engine/render/gl/device.h"
#include "engine/render/gl/sdl_gl_window.h"

union SDL_Event;
struct ImDrawData;

namespace shipyard {

namespace inspector {
class Inspector;
class InspectorDrawing;
}  // namespace inspector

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
    // Where the picture sits in the window, in window points (x, y from the top-left, width,
    // height): mouse and touch positions are taken relative to it and scaled to the view size.
    void setViewport(glm::vec2 windowSize, glm::vec4 viewport);
    void handle(const SDL_Event& event);
    bool closeRequested() const { return closed_; }
    // Once a frame: the game's pointer lock, released while a full-screen ad is up or while
    // the game does not have the pointer (`gameHasPointer` false: the inspector is open).
    void applyPointerLock(bool gameHasPointer);

    std::function<void()> onSaveRecording;   // F12: the recent past saved as a recording

private:
    // True when the event was the ad's.
    bool toAd(const SDL_Event& event);
    // The event with its window positions turned into view positions.
    SDL_Event toView(const SDL_Event& event) const;

    engine::World& world_;
    engine::SdlInputBackend input_;
    std::optional<glm::vec2> view_;
    glm::vec2 windowSize_{0};
    glm::vec4 viewport_{0};   // unset (zero size): window positions are view positions
    bool closed_ = false;
};

class WindowLoop {
public:
    // Whether the environment names a display (DISPLAY or WAYLAND_DISPLAY set).
    static bool displayNamed();

    struct Options {
        int width = 1280, height = 720;   // the window's first size, in points
        double maxFps = 60;               // the cap where presents are not paced by the display
        bool vsync = true;                // presents wait for the display
        int msaa = 4;                     // samples per pixel: 0, 2 or 4
        bool inspect = false;             // the inspector open from the start (F1 opens and closes it)
        std::filesystem::path content = "content";   // where the inspector saves the scene files
    };

    // Opens a resizable window with a GL context, or returns nullptr with the reason (no
    // display, SDL's video refused, no OpenGL ES 3.0 or OpenGL 3.3 for it).
    static std::unique_ptr<WindowLoop> open(engine::World& world, const Options& options, std::string& why);
    ~WindowLoop();
    WindowLoop(const WindowLoop&) = delete;
    WindowLoop& operator=(const WindowLoop&) = delete;

    // One frame: pending events to the inspector and what it leaves to the input backend,
    // the world advanced by the real time since the last frame (the world clamps long
    // stalls) unless the open inspector holds it, the frame drawn with the inspector's panels
    // over it and shown. False once the window has been closed; the world is then not advanced.
    bool frame();

    // Draws the world as it is now, shows it and writes what the window shows as a PNG (the
    // inspector's panels too, while it is open).
    bool snapshot(const std::string& file, std::string& error);
    // Draws the world at width x height with the window's context, apart from the window
    // (as an off-screen picture is drawn, without the inspector), and writes it as a PNG.
    bool picture(int width, int height, const std::string& file, std::string& error);
    // The window's GL context, for messages ("OpenGL ES 3.2 Mesa ...").
    const std::string& glDescription() const { return window_->description(); }

    // F12 in the window: save the recent past as a recording.
    std::function<void()> onSaveRecording;

    inspector::Inspector& inspector() { return *inspector_; }

private:
    WindowLoop(engine::World& world, const Options& options);
    // Draws a frame into the window's back buffer (not yet shown).
    void draw();
    // The picture's place in the window's pixels: the screen's shape, as large as fits, centred.
    glm::ivec4 viewport() const;

    engine::World& world_;
    Options options_;
    double minFrameSeconds_;
    std::unique_ptr<engine::gl::SdlGlWindow> window_;
    std::unique_ptr<engine::gl::Device> device_;
    std::unique_ptr<engine::FrameRenderer> frameRenderer_;
    std::unique_ptr<inspector::Inspector> inspector_;
    std::unique_ptr<inspector::InspectorDrawing> inspectorDrawing_;
    const ImDrawData* panels_ = nullptr;   // the inspector's last frame; null while it is closed
    engine::gl::TargetHandle target_;    // the window's picture, the viewport's size
    engine::gl::TargetHandle picture_;   // for picture()
    glm::ivec4 drawn_{0};                // where the last frame went in the window (x, y from the bottom-left)
    WindowEvents events_;
    std::unique_ptr<engine::SdlAudioOutput> audio_;
    std::uint64_t lastCounter_ = 0;
    bool fullscreen_ = false;   // as last asked of SDL
};

}  // namespace shipyard
