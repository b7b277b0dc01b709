// engine/input/input_feed.h
// Everything that reaches the game from outside it, from the device backend or a script:
// keys, pointer buttons, axes, pointer movement, contacts with the screen and window focus.
// Each call is shown to the listener, then goes on to Input or the ContactRouter, so a
// session can be recorded and played back exactly. Keys, pointer buttons and axes are traced
// (`input` lines). What the game's own on-screen controls
// set (a stick's axes, a hold button's key) does not pass here: it follows from the contacts.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/core/world.h"

namespace engine {

class ContactRouter;
class EventSystem;
class Input;
class Trace;

// Where a press landed.
struct PressOutcome {
    enum class Kind { Ui, Free, Covered };   // a touch target; beside every target; on what covers the game
    Kind kind = Kind::Free;
    SceneObject* target = nullptr;   // Ui: the touch target's object
};

struct FedInput {
    enum class Kind { Key, Pointer, Axis, Move, Press, Drag, Release, Focus };
    Kind kind = Kind::Key;
    std::string_view name;   // Key, Axis
    int index = 0;           // Pointer: the button; Press, Drag, Release: the contact slot
    bool down = false;       // Key, Pointer: pressed; Focus: gained
    float value = 0;         // Axis
    glm::vec2 point{0};      // Press, Drag: screen point (pixels from the bottom-left)
    glm::vec2 delta{0};      // Move, Drag: movement in screen pixels
    PressOutcome outcome;    // Press: where it landed
    bool pastCover = false;  // Press: went past what covers the game (a script's click on a named element)
};

class InputFeed final : public Service {
public:
    explicit InputFeed(World& world);

    // As Input's calls of the same names: false, and nothing fed, for an unknown key or button.
    bool keyDown(std::string_view name) { return key(name, true); }
    bool keyUp(std::string_view name) { return key(name, false); }
    bool pointerDown(int button) { return pointer(button, true); }
    bool pointerUp(int button) { return pointer(button, false); }
    void setAxis(std::string_view name, float value);
    void pointerMoved(glm::vec2 delta);

    // A contact in a router slot (0 the mouse, the others fingers). A press meets what covers
    // the game first (a full-screen ad: `cover`), then the UI; with meetCover false it goes
    // past the cover, as a script's click on a named element does. While the pointer is
    // locked the mouse's press (slot 0) is hidden: it holds the primary button and meets
    // neither the cover nor the UI.
    PressOutcome press(int slot, glm::vec2 point, bool meetCover = true);
    void move(int slot, glm::vec2 point, glm::vec2 delta);
    void release(int slot);

    void focus(bool gained);

    // Sees each call before it takes effect.
    std::function<void(const FedInput&)> listener;
    // What lies over the game's screen (ads): takes the press at `point` when it is there,
    // and says whether it did.
    std::function<bool(glm::vec2 point)> cover;

private:
    bool key(std::string_view name, bool down);
    bool pointer(int button, bool down);
    void tell(const FedInput& in) {
        if (listener) listener(in);
    }

    Input& input_;
    Trace& trace_;
    ContactRouter& contacts_;
    EventSystem& events_;
};

}  // namespace engine
