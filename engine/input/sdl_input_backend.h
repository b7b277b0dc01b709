// engine/input/sdl_input_backend.h
// Keyboard, mouse and touch from SDL fed to the same layers the script feeds: keys by name
// (Escape, also the device back key, is the back key) to Input, which builds "Horizontal" and
// "Vertical" from WASD and the arrows; mouse buttons to pointer buttons 0 and 1; mouse
// movement to "Mouse X"/"Mouse Y" (y up). A left press and every touch are fingers on the UI
// (EventSystem), so on-screen sticks and buttons work with the mouse.
//
// A press that lands on a touch target belongs to the UI the way a finger on a phone does:
// the control it hit feeds Input itself, so that press holds no pointer button and its drag
// moves no look axis. Otherwise the same controls would be fed twice (a swipe area already
// turns its drag into "Mouse X"/"Mouse Y").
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

class Input;
class EventSystem;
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

    // The input key name of an SDL key code, or "" for a key the game has no name for.
    static std::string_view keyName(std::int32_t sdlKey);

private:
    // One contact: the left mouse button (slot 0) or a touch. `ui` when it pressed a touch
    // target; otherwise it holds pointer button 0 and its movement is look movement.
    struct Contact {
        bool down = false;
        bool ui = false;
        std::int64_t touchId = 0;
        std::int64_t fingerId = 0;
    };
    static constexpr int kContacts = 10;   // EventSystem::kFingers; slot i is finger i

    glm::vec2 toScreen(glm::vec2 viewPoint) const;
    void key(std::int32_t sdlKey, bool down, bool repeat);
    void press(int slot, glm::vec2 viewPoint);
    void move(int slot, glm::vec2 viewPoint, glm::vec2 viewDelta);
    void release(int slot);
    // The slot of a touch, or -1; with `claim`, a free touch slot for a new one.
    int touchSlot(std::int64_t touchId, std::int64_t fingerId, bool claim);

    Input& input_;
    EventSystem& events_;
    Screen& screen_;
    std::optional<glm::vec2> view_;
    std::array<Contact, kContacts> contacts_{};
    int primaryHolders_ = 0;   // contacts off the UI, holding pointer button 0 together
    bool rightHeld_ = false;   // pointer button 1
    std::array<std::string_view, kKeyCount> keysHeld_{};   // by key index; the name while held
};

}  // namespace engine
