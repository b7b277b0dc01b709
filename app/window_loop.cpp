// app/window_loop.cpp
#include "app/window_loop.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include <SDL.h>
#include <stb/stb_image_write.h>

#include "app/ad_view_press.h"
#include "app/inspector/inspector.h"
#include "app/inspector/inspector_drawing.h"
#include "engine/audio/audio_system.h"
#include "engine/device/device.h"
#include "engine/input/input_feed.h"
#include "engine/render/ad_overlay_layout.h"
#include "engine/services/display_ads.h"
#include "engine/services/video_ads.h"
#include "engine/ui/screen.h"

namespace shipyard {

// Runs the game in an SDL window and shares its input out between the inspector, the ads and the
// game. WindowLoop::open() builds the window and what depends on it; each frame() then polls
// events, advances the world by the measured time unless the inspector holds it, builds the
// panels, draws and presents. WindowEvents turns window positions into view positions, using the
// viewport that the last draw() gave it, and passes events on to the input handler. Left presses
// and touches meet the ads through the feed's cover callback, where a full-screen video comes
// before a display ad.
AdPress pressFullScreenAd(engine::World& world, glm::vec2 point) {
    auto* video = world.findService<engine::VideoAds>();
    auto* display = world.findService<engine::DisplayAds>();
    const bool videoUp = video && video->overlay();
    if (!videoUp && !(display && display->overlay())) return AdPress::None;
    if (engine::adCloseRect(world.service<engine::Screen>().size()).contains(point)) {
        // A second tap on an ad already closing is still the ad's.
        const bool closed = videoUp ? video->closeOverlay() : display->closeOverlay();
        return closed ? AdPress::Closed : AdPress::Covered;
    }
    if (!videoUp && display->clickOverlay()) return AdPress::Clicked;
    return AdPress::Covered;
}

void coverGameWithAds(engine::World& world) {
    // A full-screen ad first, as on a phone, then a banner drawn on the screen.
    world.service<engine::InputFeed>().cover = [&world](glm::vec2 point) {
        // Every answer but None counts as covered, so a press on an ad that is already closing
        // does not fall through to a banner beneath it.
        return pressFullScreenAd(world, point) != AdPress::None || pressAdView(world, point);
    };
}

WindowEvents::WindowEvents(engine::World& world) : world_(world), input_(world) { coverGameWithAds(world); }

void WindowEvents::setViewSize(glm::vec2 size) {
    // A size below one is not kept here; toView() divides by the view's size and uses the Screen's
    // own until one is set.
    if (size.x >= 1 && size.y >= 1) view_ = size;
    input_.setViewSize(size);
}

void WindowEvents::setViewport(glm::vec2 windowSize, glm::vec4 viewport) {
    windowSize_ = windowSize;
    viewport_ = viewport;
}

SDL_Event WindowEvents::toView(const SDL_Event& e) const {
    SDL_Event out = e;
    // Before the first draw, or while the window has no area, there is nothing to scale by, so the
    // event passes unchanged.
    if (!(viewport_.z > 0 && viewport_.w > 0) || !(windowSize_.x > 0 && windowSize_.y > 0)) return out;
    const glm::vec2 view = view_.value_or(world_.service<engine::Screen>().size());
    // With a 1280x720 view shown at (0, 60) and 640x360 in a 640x480 window, the scale is 2, and a
    // mouse at (320, 240) becomes (640, 360). Positions in the letterbox bars are not clamped: y =
    // 30 becomes -60.
    const glm::vec2 scale = view / glm::vec2(viewport_.z, viewport_.w);
    const auto point = [&](float x, float y) { return (glm::vec2(x, y) - glm::vec2(viewport_)) * scale; };
    switch (e.type) {
        case SDL_MOUSEMOTION: {
            const glm::vec2 p = point(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            out.motion.x = static_cast<Sint32>(std::lround(p.x));
            out.motion.y = static_cast<Sint32>(std::lround(p.y));
            // A movement is only scaled; the viewport's offset applies to positions alone.
            out.motion.xrel = static_cast<Sint32>(std::lround(static_cast<float>(e.motion.xrel) * scale.x));
            out.motion.yrel = static_cast<Sint32>(std::lround(static_cast<float>(e.motion.yrel) * scale.y));
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const glm::vec2 p = point(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            out.button.x = static_cast<Sint32>(std::lround(p.x));
            out.button.y = static_cast<Sint32>(std::lround(p.y));
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            // Fingers are measured in the whole window, 0..1; the view is the letterboxed part.
            const glm::vec2 p = point(e.tfinger.x * windowSize_.x, e.tfinger.y * windowSize_.y) / view;
            // Still a fraction, but of the view: in a 640x480 window with the view 360 high from y
            // = 60, a finger at 0.25 is at point 120, a sixth of the way down the view.
            out.tfinger.x = p.x;
            out.tfinger.y = p.y;
            // From a fraction of the window to a fraction of the viewport: 0.1 of a 480-point
            // height is 48 points, or 0.133 of a 360-point viewport.
            out.tfinger.dx = e.tfinger.dx * windowSize_.x / viewport_.z;
            out.tfinger.dy = e.tfinger.dy * windowSize_.y / viewport_.w;
            break;
        }
        default: break;
    }
    return out;
}

void WindowEvents::handle(const SDL_Event& event) {
    if (event.type == SDL_QUIT || (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
        closed_ = true;
        return;
    }
    // A held key sends repeats, and only the first press saves a recording.
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F12 && !event.key.repeat) {
        if (onSaveRecording) onSaveRecording();
        return;
    }
    const SDL_Event e = toView(event);
    if (!toAd(e)) input_.handle(e);
}

namespace {

bool fullScreenAdUp(const engine::World& world) {
    auto* display = world.findService<engine::DisplayAds>();
    auto* video = world.findService<engine::VideoAds>();
    return (display && display->overlay()) || (video && video->overlay());
}

}  // namespace

void WindowEvents::applyPointerLock(bool gameHasPointer) {
    // The lock is let go while a full-screen ad is up, even if the game has the pointer, so the
    // pointer can move to the ad's close corner.
    input_.applyPointerLock(gameHasPointer && !fullScreenAdUp(world_));
}

// True means the event goes no further. Releases take the default branch and still reach the input
// handler, so a button or finger held when an ad came up can be let go.
bool WindowEvents::toAd(const SDL_Event& e) {
    auto adUp = [this] { return fullScreenAdUp(world_); };
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // A left press or a touch meets the ads through the input feed (coverGameWithAds);
            // the other buttons are nobody's while a full-screen ad is up.
            return e.button.which != SDL_TOUCH_MOUSEID && e.button.button != SDL_BUTTON_LEFT && adUp();
        case SDL_MOUSEMOTION:
        case SDL_FINGERMOTION:
            // A drag across the ad turns no camera and moves no on-screen stick.
            return adUp();
        default:
            return false;
    }
}

bool WindowLoop::displayNamed() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* v = std::getenv(name);
        // A variable set to nothing counts as unset, here and in open().
        if (v && *v) return true;
    }
    return false;
}

std::unique_ptr<WindowLoop> WindowLoop::open(engine::World& world, const Options& options, std::string& why) {
    if (!displayNamed()) {
        why = "no display (DISPLAY and WAYLAND_DISPLAY are unset)";
        return nullptr;
    }
    // Only the drivers of the displays named are tried: otherwise SDL falls back to an
    // invisible off-screen window when the display named does not answer. An SDL_VIDEODRIVER
    // set by the user still decides.
    std::string drivers, named;
    // With both variables set, drivers becomes "x11,wayland", which SDL tries in that order, and
    // named lists both for the error message.
    for (auto [variable, driver] : {std::pair{"DISPLAY", "x11"}, std::pair{"WAYLAND_DISPLAY", "wayland"}}) {
        const char* v = std::getenv(variable);
        if (!v || !*v) continue;
        drivers += (drivers.empty() ? "" : ",") + std::string(driver);
        named += (named.empty() ? "" : " or ") + std::string(variable) + "=\"" + v + "\"";
    }
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    if (!chosen || !*chosen) SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        why = "the display " + named + " does not answer (" + SDL_GetError() + ")";
        return nullptr;
    }
    // From here on an early return destroys the loop, whose destructor gives back the video
    // subsystem initialised above. The failures before this line have nothing to give back.
    std::unique_ptr<WindowLoop> loop(new WindowLoop(world, options));
    loop->window_ = engine::gl::SdlGlWindow::open("Shipyard", options.width, options.height, options.vsync, why);
    if (!loop->window_) return nullptr;
    // The device draws in the window's context, and the renderer and the inspector's drawing use
    // the device, so they are made in this order and taken down in the reverse.
    loop->device_ = std::make_unique<engine::gl::Device>(*loop->window_);
    loop->events_.setViewSize({static_cast<float>(options.width), static_cast<float>(options.height)});
    loop->frameRenderer_ = std::make_unique<engine::FrameRenderer>(world, *loop->device_);
    loop->inspector_ = std::make_unique<inspector::Inspector>(world, options.content, loop->window_->window(), options.inspect);
    loop->inspectorDrawing_ = std::make_unique<inspector::InspectorDrawing>(*loop->device_, loop->inspector_->context());
    loop->audio_ = std::make_unique<engine::SdlAudioOutput>();
    world.service<engine::AudioSystem>().setOutput(loop->audio_.get());
    // Taken after the setup, so the time spent on it does not count towards the first frame.
    loop->lastCounter_ = SDL_GetPerformanceCounter();
    world.service<engine::Device>().setHasWindow(true);
    return loop;
}

// A maxFps of 60 gives a shortest frame of about 0.0167 s; zero or less gives 0, which sets no
// limit.
WindowLoop::WindowLoop(engine::World& world, const Options& options)
    : world_(world), options_(options), minFrameSeconds_(options.maxFps > 0 ? 1.0 / options.maxFps : 0), events_(world) {}

WindowLoop::~WindowLoop() {
    if (auto* device = world_.findService<engine::Device>()) device->setHasWindow(false);
    // The audio system holds a bare pointer to this output, so it is detached before audio_ is
    // freed. An output that someone else has set since stays.
    if (auto* audio = world_.findService<engine::AudioSystem>(); audio && audio->output() == audio_.get())
        audio->setOutput(nullptr);
    audio_.reset();
    // GL objects can only be deleted with their context current. The targets are destroyed through
    // the device, so it goes last.
    if (window_ && window_->makeCurrent()) {
        inspectorDrawing_.reset();
        frameRenderer_.reset();
        if (device_) {
            device_->destroy(target_);
            device_->destroy(picture_);
        }
        device_.reset();
    }
    inspector_.reset();   // its SDL side goes before the window
    window_.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool WindowLoop::frame() {
    SDL_Event e;
    events_.onSaveRecording = onSaveRecording;
    // What the inspector takes (presses on its panels, keys while it is typed in) is nobody
    // else's: not the game's, not the ads'.
    while (SDL_PollEvent(&e))
        if (!inspector_->handle(e)) events_.handle(e);
    // Checked before the world runs, so a close request ends the loop without another frame.
    if (events_.closeRequested()) return false;
    events_.applyPointerLock(!inspector_->isOpen());
    // Full screen as the game's settings ask, at the desktop's own size (the game is scaled to it).
    if (const bool full = world_.service<engine::Device>().fullscreen(); full != fullscreen_) {
        // Remembered, so SDL is asked only when the setting changes.
        fullscreen_ = full;
        SDL_SetWindowFullscreen(window_->window(), full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    }
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    std::uint64_t now = SDL_GetPerformanceCounter();
    const double seconds = static_cast<double>(now - lastCounter_) / frequency;
    // Whole microseconds, so a recording writes each frame's time exactly in a few digits.
    if (!inspector_->isOpen() || inspector_->runFrame()) world_.frame(std::round(seconds * 1e6) / 1e6);
    // Moves on even when the inspector keeps the world still; otherwise the first frame after a
    // pause would be as long as the whole pause.
    lastCounter_ = now;
    // The panels are kept because draw() also runs from snapshot(), which builds none.
    panels_ = inspector_->build(window_->windowSize(), window_->drawableSize(), seconds);
    draw();
    window_->present();
    // Without vsync (switched off, a virtual display) frames would spin as fast as the CPU
    // allows; hold them to the frame rate asked for.
    if (!window_->vsyncActive()) {
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
        // The time spent runs from this frame's clock reading and so takes in its work and
        // present(). At 60 frames a second, 5.2 ms spent leaves 11.47 ms, cut to 11 whole
        // milliseconds.
        if (spent < minFrameSeconds_) SDL_Delay(static_cast<Uint32>((minFrameSeconds_ - spent) * 1000));
    }
    return true;
}

glm::ivec4 WindowLoop::viewport() const {
    return engine::letterbox(window_->drawableSize(), world_.service<engine::Screen>().size());
}

void WindowLoop::draw() {
    if (!window_->makeCurrent()) return;
    const glm::ivec4 vp = viewport();
    drawn_ = vp;
    // Mouse and touch positions come in window points, which may be fewer than pixels.
    const glm::vec2 points(window_->windowSize()), pixels(window_->drawableSize());
    // A window of 1280 points over 2560 pixels gives 0.5.
    const glm::vec2 toPoints = pixels.x > 0 && pixels.y > 0 ? points / pixels : glm::vec2(1);
    // The viewport's y counts from the bottom and SDL's from the top, hence the flip: in 1600
    // pixels, y = 80 and height 1440 leave 80 above, which is 40 points at 0.5. This comes before
    // the early return below, so events learn of an empty viewport too.
    events_.setViewport(points, glm::vec4(static_cast<float>(vp.x) * toPoints.x,
                                          (pixels.y - static_cast<float>(vp.y + vp.w)) * toPoints.y,
                                          static_cast<float>(vp.z) * toPoints.x, static_cast<float>(vp.w) * toPoints.y));
    if (vp.z < 1 || vp.w < 1) return;
    // The target is made anew only when the viewport's size has changed.
    if (device_->targetSize(target_) != glm::ivec2(vp.z, vp.w)) {
        device_->destroy(target_);
        target_ = device_->createTarget({vp.z, vp.w, options_.msaa, true, "the window's picture"});
    }
    if (!target_) return;
    frameRenderer_->draw(target_);
    device_->present(target_, {}, window_->drawableSize(), vp);
    // Over the whole window, letterbox bars included, at the window's own scale.
    inspectorDrawing_->draw(panels_, {}, window_->drawableSize());
}

bool WindowLoop::snapshot(const std::string& file, std::string& error) {
    draw();
    std::vector<std::uint8_t> pixels;
    // Read before present(), because a window's back buffer is undefined once it has been swapped.
    if (drawn_.z < 1 || drawn_.w < 1 || !device_->readWindow(drawn_, pixels)) {
        error = "snapshot: cannot read the window";
        return false;
    }
    window_->present();
    // Four bytes a pixel with no padding: a row 1280 pixels wide takes 5120 bytes.
    if (!stbi_write_png(file.c_str(), drawn_.z, drawn_.w, 4, pixels.data(), drawn_.z * 4)) {
        error = "snapshot: cannot write " + file;
        return false;
    }
    return true;
}

// Draws the game alone at any size, without the inspector's panels and without touching the
// window's own target. The picture's target is kept for the next call of the same size.
bool WindowLoop::picture(int width, int height, const std::string& file, std::string& error) {
    if (!window_->makeCurrent()) {
        error = "cannot write snapshot " + file + ": the window's GL context is lost";
        return false;
    }
    if (device_->targetSize(picture_) != glm::ivec2(width, height)) {
        device_->destroy(picture_);
        picture_ = device_->createTarget({width, height, options_.msaa, true, "a picture"});
    }
    std::vector<std::uint8_t> pixels;
    if (!picture_) {
        error = "cannot write snapshot " + file + ": no picture of size " + std::to_string(width) + "x" + std::to_string(height);
        return false;
    }
    frameRenderer_->draw(picture_);
    // The file is written only if the pixels could be read; both failures give the same message.
    if (!device_->readPixels(picture_, pixels) || !stbi_write_png(file.c_str(), width, height, 4, pixels.data(), width * 4)) {
        error = "cannot write snapshot " + file;
        return false;
    }
    return true;
}

}  // namespace shipyard
