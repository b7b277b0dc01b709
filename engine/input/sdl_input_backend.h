// engine/input/sdl_input_backend.h
// Keyboard, mouse and touch from SDL fed to the same layers the script feeds: keys by name
// (Escape, also the device back key, is the back key) to Input, which builds "Horizontal" and
// "Vertical" from WASD and the arrows; mouse buttons to pointer buttons 0 and 1; mouse
// movement to "Mouse X"/"Mouse Y" (y up). A left press and every touch are fingers on the UI
// (EventSystem), so on-screen sticks and buttons work with the mouse; while the pointer is
// locked (Input::lockPointer) the left button is pointer button 0 alone. Focus changes
// reach Input (a lost focus lets go of everything held).
//
// Where a press goes (the UI or pointer button 0) is the ContactRouter's rule, the same for
// a script's taps and drags.
//
// Mouse coordinates are taken in a view of setViewSize() pixels, y down (a window renderer's
// logical size); they are scaled to the Screen's size, y up.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/core/world.h"
#include "engine/input/key_names.h"

union SDL_Event;

namespace engine {

class ContactRouter;
class Input;
class InputFeed;
class Screen;

class SdlInputBackend {
public:
    explicit SdlInputBackend(World& world);

    // The size of the space mouse events are measured in; default the Screen's size.
    void setViewSize(glm::vec2 size);
    // Takes one event; anything but keys, mouse, touch and focus changes is ignored.
    void handle(const SDL_Event& event);
    // Lets go of every key, button and finger held (the window lost the keyboard), so
    // nothing stays held while the player is elsewhere.
    void releaseAll();
    // Puts SDL's relative mouse mode in line with Input::pointerLocked(), unless `allowed`
    // is false (a full-screen ad is up and its close box must be reachable). Once a frame.
    void applyPointerLock(bool allowed);

    // The input key name of an SDL key code, or "" for a key the game has no name for.
    static std::string_view keyName(std::int32_t sdlKey);

private:
    // A touch in progress and the router slot it holds.
    struct Touch {
        int slot = -1;   // -1: none
        std::int64_t touchId = 0;
        std::int64_t fingerId = 0;
    };
    static constexpr int kTouches = 10;

    glm::vec2 toScreen(glm::vec2 viewPoint) const;
    glm::vec2 toScreenDelta(glm::vec2 viewDelta) const;
    void key(std::int32_t sdlKey, bool down, bool repeat);
    // The touch's entry, or nullptr; with `claim`, a free entry and router slot for a new one.
    Touch* touch(std::int64_t touchId, std::int64_t fingerId, bool claim);

    Input& input_;
    ContactRouter& contacts_;
    InputFeed& feed_;   // what the device reports goes through it (recorded, covered by ads)
    Screen& screen_;
    std::optional<glm::vec2> view_;
    std::array<Touch, kTouches> touches_{};
    bool rightHeld_ = false;   // pointer button 1
    bool relativeMode_ = false;   // as last asked of SDL
    std::array<std::string_view, kKeyCount> keysHeld_{};   // by key index; the name while held
};

}  // namespace engine
