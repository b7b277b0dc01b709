// engine/input/key_action.h
// A key that does something on screen: when `key` goes down (default Escape, which is also
// a device's back key), onPress runs. Panels carry one each, so Escape closes the menu
// panel in front, pauses the game or resumes it: of all the key actions active and enabled
// for one key, only the topmost runs: the one drawn on top (higher canvas sorting order,
// then later in the hierarchy); one not on screen (not under a canvas) ranks below every
// one that is, and among those the one enabled last wins.
//
// With `onFocusLoss` it also runs when the window loses focus (the topmost of those that
// say so), so a game in play pauses when the player switches away.
//
// It reads the key in its Update, which runs while the game is paused too.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/input/key_names.h"
#include "engine/reflect/action_list.h"
#include "engine/reflect/reflect.h"

namespace engine {

class KeyAction final : public Component {
public:
    KeyName key{"Escape"};   // "": the key does nothing (focus loss only)
    bool onFocusLoss = false;
    ActionList onPress;

    static void reflect(Reflect<KeyAction>& r) {
        r.field("key", &KeyAction::key).field("onFocusLoss", &KeyAction::onFocusLoss).field("onPress", &KeyAction::onPress);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    friend class KeyActionStack;
    std::uint64_t enabledAt_ = 0;   // order of enabling, for those not on screen
};

}  // namespace engine
