// app/window_loop.cpp
#include "app/window_loop.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include <SDL.h>
#include <stb/stb_image_write.h>

#include "app/ad_view_press.h"
#include "engine/audio/audio_system.h"
#include "engine/input/input_feed.h"
#include "engine/render/ad_overlay_layout.h"
#include "engine/services/display_ads.h"
#include "engine/services/video_ads.h"
#include "engine/ui/screen.h"

namespace shipyard {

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
        return pressFullScreenAd(world, point) != AdPress::None || pressAdView(world, point);
    };
}

WindowEvents::WindowEvents(engine::World& world) : world_(world), input_(world) {}

void WindowEvents::setViewSize(glm::vec2 size) {
    if (size.x >= 1 && size.y >= 1) view_ = size;
    input_.setViewSize(size);
}

glm::vec2 WindowEvents::toScreen(glm::vec2 p) const {
    const glm::vec2 screen = world_.service<engine::Screen>().size();
    const glm::vec2 view = view_.value_or(screen);
    return {p.x * screen.x / view.x, screen.y - p.y * screen.y / view.y};
}

void WindowEvents::handle(const SDL_Event& e) {
    if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) {
        closed_ = true;
        return;
    }
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F12 && !e.key.repeat) {
        if (onSaveRecording) onSaveRecording();
        return;
    }
    if (!toAd(e)) input_.handle(e);
}

namespace {

bool fullScreenAdUp(const engine::World& world) {
    auto* display = world.findService<engine::DisplayAds>();
    auto* video = world.findService<engine::VideoAds>();
    return (display && display->overlay()) || (video && video->overlay());
}

}  // namespace

void WindowEvents::applyPointerLock() { input_.applyPointerLock(!fullScreenAdUp(world_)); }

bool WindowEvents::toAd(const SDL_Event& e) {
    auto adUp = [this] { return fullScreenAdUp(world_); };
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN: {
            // A touch's copy as a mouse press: the touch itself is routed (the backend skips it too).
            if (e.button.which == SDL_TOUCH_MOUSEID) return false;
            const bool left = e.button.button == SDL_BUTTON_LEFT;
            const glm::vec2 point = toScreen({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
            // A banner drawn over the game takes a left press on it, as a finger on a phone.
            if (!adUp()) return left && pressAdView(world_, point);
            if (left) pressFullScreenAd(world_, point);
            return true;
        }
        case SDL_FINGERDOWN: {
            const glm::vec2 view = view_.value_or(world_.service<engine::Screen>().size());
            const glm::vec2 point = toScreen({e.tfinger.x * view.x, e.tfinger.y * view.y});
            if (!adUp()) return pressAdView(world_, point);
            pressFullScreenAd(world_, point);
            return true;
        }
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
        if (v && *v) return true;
    }
    return false;
}

std::unique_ptr<WindowLoop> WindowLoop::open(engine::World& world, int width, int height, double maxFps,
                                             std::string& why) {
    if (!displayNamed()) {
        why = "no display (DISPLAY and WAYLAND_DISPLAY are unset)";
        return nullptr;
    }
    // Only the drivers of the displays named are tried: otherwise SDL falls back to an
    // invisible off-screen window when the display named does not answer. An SDL_VIDEODRIVER
    // set by the user still decides.
    std::string drivers, named;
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
    std::unique_ptr<WindowLoop> loop(new WindowLoop(world, width, height, maxFps));
    loop->window_ = SDL_CreateWindow("Shipyard", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                     SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!loop->window_) {
        why = std::string("SDL cannot create a window: ") + SDL_GetError();
        return nullptr;
    }
    loop->renderer_ = SDL_CreateRenderer(loop->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!loop->renderer_) loop->renderer_ = SDL_CreateRenderer(loop->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!loop->renderer_) {
        why = std::string("SDL cannot draw into the window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // SDL scales the drawing to the window and maps mouse and touch coordinates back to
    // this size, so the input backend sees screen-sized coordinates.
    SDL_RenderSetLogicalSize(loop->renderer_, width, height);
    loop->events_.setViewSize({static_cast<float>(width), static_cast<float>(height)});
    loop->frameRenderer_ = std::make_unique<engine::FrameRenderer>(world);
    loop->audio_ = std::make_unique<engine::SdlAudioOutput>();
    world.service<engine::AudioSystem>().setOutput(loop->audio_.get());
    loop->lastCounter_ = SDL_GetPerformanceCounter();
    return loop;
}

WindowLoop::WindowLoop(engine::World& world, int width, int height, double maxFps)
    : world_(world), width_(width), height_(height), minFrameSeconds_(maxFps > 0 ? 1.0 / maxFps : 0), events_(world) {}

WindowLoop::~WindowLoop() {
    if (auto* audio = world_.findService<engine::AudioSystem>(); audio && audio->output() == audio_.get())
        audio->setOutput(nullptr);
    audio_.reset();
    frameRenderer_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool WindowLoop::frame() {
    SDL_Event e;
    events_.onSaveRecording = onSaveRecording;
    while (SDL_PollEvent(&e)) events_.handle(e);
    if (events_.closeRequested()) return false;
    events_.applyPointerLock();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    std::uint64_t now = SDL_GetPerformanceCounter();
    // Whole microseconds, so a recording writes each frame's time exactly in a few digits.
    world_.frame(std::round(static_cast<double>(now - lastCounter_) / frequency * 1e6) / 1e6);
    lastCounter_ = now;
    draw();
    SDL_RenderPresent(renderer_);
    // Without vsync (a software renderer, a virtual display) frames would spin as fast as the
    // CPU allows; hold them to the frame rate asked for.
    const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
    if (spent < minFrameSeconds_) SDL_Delay(static_cast<Uint32>((minFrameSeconds_ - spent) * 1000));
    return true;
}

void WindowLoop::draw() {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    frameRenderer_->draw(renderer_, width_, height_);
}

bool WindowLoop::snapshot(const std::string& file, std::string& error) {
    draw();
    // The picture sits in the renderer's viewport, in window pixels (scaled, letterboxed).
    SDL_Rect viewport;
    float sx = 1, sy = 1;
    SDL_RenderGetViewport(renderer_, &viewport);
    SDL_RenderGetScale(renderer_, &sx, &sy);
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    const int w = std::min(outW, static_cast<int>(std::lround(viewport.w * sx)));
    const int h = std::min(outH, static_cast<int>(std::lround(viewport.h * sy)));
    if (w <= 0 || h <= 0) {
        error = "snapshot: the window has no area to read";
        return false;
    }
    std::vector<unsigned char> pixels(static_cast<std::size_t>(outW) * static_cast<std::size_t>(outH) * 4);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4) != 0) {
        error = std::string("snapshot: cannot read the window: ") + SDL_GetError();
        return false;
    }
    SDL_RenderPresent(renderer_);
    if (!stbi_write_png(file.c_str(), w, h, 4, pixels.data(), w * 4)) {
        error = "snapshot: cannot write " + file;
        return false;
    }
    return true;
}

}  // namespace shipyard
