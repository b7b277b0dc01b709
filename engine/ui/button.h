// engine/ui/button.h
// A tappable element: onClick runs when a finger is released over the button it pressed
// on (the scene's entries first, then run-time listeners in the order added). The button
// needs a touch target (an image) on its object or below it to be tapped.
//
// It shows its state two ways. With the sprites set, the Image on the button's own object
// is drawn with `pressedSprite` while a finger holds it down and with `disabledSprite`
// while it is not interactable. And a colour tint is multiplied into the colours of its own
// pictures and texts and everything under it (its label too): normal, pressed, or disabled
// (dimmed). A change of tint fades over fadeDuration seconds of real time, so it shows
// while the game is paused too. UiLayout works the tint out; the renderer draws
// UiNode::tinted colours.
#pragma once

#include <glm/glm.hpp>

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
    glm::vec4 normalColor{1, 1, 1, 1};
    glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1};
    glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float fadeDuration = 0.1f;   // seconds; 0 switches at once

    // The sprite to draw for `normal` (the Image's own) in the button's present state.
    const Sprite& spriteFor(const Sprite& normal, bool pressed) const {
        if (!interactable && disabledSprite) return disabledSprite;
        if (pressed && interactable && pressedSprite) return pressedSprite;
        return normal;
    }

    // Enabled, on an active object and interactable: a tap now would click it.
    bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
    // Clicks it as a tap would (its whole onClick, run-time listeners too), but only while a
    // tap could: a key bound to a button does what the button does, and no more.
    void Press();
    // While a finger that pressed it is down (and has not dragged it away to a control).
    bool isPressed() const { return presses_ > 0; }
    // The tint now, faded towards the colour of the current state.
    glm::vec4 tint() const;

    // For the event system: a finger armed the button, or let it go.
    void setPressed(bool pressed);

    void dumpState(nlohmann::json& out) const override;
    static void reflect(Reflect<Button>& r);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // Notices a change of state made by code this frame, so its fade starts now, drawn or not.
    void LateUpdate() override { tint(); }

private:
    glm::vec4 goal() const;

    int presses_ = 0;   // fingers holding it armed
    // The fade under way: from `from_` at `since_` (unscaled time) to `to_`.
    mutable glm::vec4 from_{1}, to_{1};
    mutable double since_ = 0;
};

}  // namespace engine
