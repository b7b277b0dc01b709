// app/inspector/input_capture.cpp
#include "app/inspector/input_capture.h"

#include <SDL.h>

namespace shipyard::inspector {

// Decides for one event whether the inspector keeps it, remembering which keys, buttons and
// touches went down as the game's. A press sets that record and the matching release clears it, so
// the record has to be kept up while the inspector is closed too. A press taken on a panel starts
// a short count in focusFrames_, during which keys and text go to the panels; framePassed runs it
// down once per drawn frame.
bool InputCapture::takes(const SDL_Event& e, bool open, bool wantsMouse, bool wantsKeyboard) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const auto code = static_cast<std::size_t>(e.key.keysym.scancode);
            if (e.key.keysym.scancode == SDL_SCANCODE_F1) return true;
            // A scancode of 512 or more has no bit and counts as not held, which also keeps the
            // index in range.
            const bool held = code < gameKeys_.size() && gameKeys_[code];
            if (e.type == SDL_KEYUP) {
                if (!held) return open;
                gameKeys_[code] = false;
                return false;
            }
            // A repeat belongs where its first press went, whatever has the focus now.
            if (e.key.repeat) return !held;
            if (open && (wantsKeyboard || focusFrames_ > 0)) return true;
            if (code < gameKeys_.size()) gameKeys_[code] = true;
            return false;
        }
        case SDL_TEXTINPUT:
        case SDL_TEXTEDITING:
            return open && (wantsKeyboard || focusFrames_ > 0);
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Button numbers from 8 up share slot 0, so the index stays inside the bitset.
            const std::size_t b = e.button.button < gameButtons_.size() ? e.button.button : 0;
            if (e.type == SDL_MOUSEBUTTONUP) {
                if (!gameButtons_[b]) return open;
                gameButtons_[b] = false;
                return false;
            }
            if (open && wantsMouse) {
                // Goes 2, 1, 0 over two calls of framePassed; keys pressed before it reaches 0 are
                // kept from the game.
                focusFrames_ = 2;
                return true;
            }
            gameButtons_[b] = true;
            return false;
        }
        case SDL_MOUSEMOTION:
            // A drag the game began stays the game's; otherwise the panels' when over them.
            return open && wantsMouse && gameButtons_.none();
        case SDL_MOUSEWHEEL:
            return open && wantsMouse;
        case SDL_FINGERDOWN:
            if (open && wantsMouse) {
                focusFrames_ = 2;
                return true;
            }
            gameFingers_ = true;
            return false;
        case SDL_FINGERMOTION:
            // Like the mouse drag, a touch that began in the game stays there while it passes over
            // a panel.
            return open && wantsMouse && !gameFingers_;
        case SDL_FINGERUP:
            if (gameFingers_) {
                gameFingers_ = false;
                return false;
            }
            return open;
        default:
            return false;
    }
}

void InputCapture::framePassed() {
    if (focusFrames_ > 0) --focusFrames_;
}

}  // namespace shipyard::inspector
