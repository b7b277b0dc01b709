// app/inspector/input_capture.h
// Which window events are the inspector's and never reach the game: F1 (which opens and
// closes it), and while it is open the mouse over its panels and the keyboard while one of
// its fields has the focus. A press that began as the game's ends as the game's, so nothing
// the game holds is left held when the pointer moves onto a panel, and a held key's repeats
// go where its press went. Keys typed in the moment after a click on a panel are the
// panel's too: the panels learn that the click gave a field the focus only frames later.
#pragma once

#include <bitset>

union SDL_Event;

namespace shipyard::inspector {

class InputCapture {
public:
    // `open`: the inspector is shown; `wantsMouse`, `wantsKeyboard`: its panels ask for them
    // (the pointer is over one, a text field has the focus). True: the event is the inspector's.
    bool takes(const SDL_Event& e, bool open, bool wantsMouse, bool wantsKeyboard);
    // The panels have drawn a frame (and seen the events taken before it).
    void framePassed();

private:
    std::bitset<8> gameButtons_;     // mouse buttons the game holds
    std::bitset<512> gameKeys_;      // scancodes the game holds
    bool gameFingers_ = false;       // a touch the game holds
    // Frames until a press on a panel has shown whether it focused a field: the click is
    // seen in the first, the focus reported after the second.
    int focusFrames_ = 0;
};

}  // namespace shipyard::inspector
