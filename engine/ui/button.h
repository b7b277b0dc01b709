// engine/ui/button.h
// A tappable element: onClick runs when a finger is released over the button it pressed
// on (the scene's entries first, then run-time listeners in the order added). The button
// needs a touch target (an image) on its object or below it to be tapped. With the sprites
// set, the Image on the button's own object is drawn with `pressedSprite` while a finger
// holds it down and with `disabledSprite` while it is not interactable.
#pragma once

#include "engine/core/component.h"
#include "engine/reflect/action_list.h"
#include "engine/reflect/reflect.h"
#include "engine/ui/sprite.h"

namespace engine {

class Button final : public Component {
public:
    bool interactable = true;
    ActionList onClick;
    Sprite pressedSprite;    // none: the image keeps its own sprite when pressed
    Sprite disabledSprite;   // none: the same when not interactable

    // The sprite to draw for `normal` (the Image's own) in the button's present state.
    const Sprite& spriteFor(const Sprite& normal, bool pressed) const {
        if (!interactable && disabledSprite) return disabledSprite;
        if (pressed && interactable && pressedSprite) return pressedSprite;
        return normal;
    }

    // Enabled, on an active object and interactable: a tap now would click it.
    bool IsInteractable() const { return interactable && isActiveAndEnabled(); }

    void dumpState(nlohmann::json& out) const override;
    static void reflect(Reflect<Button>& r) {
        r.field("interactable", &Button::interactable)
         .field("onClick", &Button::onClick)
         .field("pressedSprite", &Button::pressedSprite)
         .field("disabledSprite", &Button::disabledSprite);
    }
};

}  // namespace engine
