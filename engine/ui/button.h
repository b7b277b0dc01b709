// engine/ui/button.h
// A tappable element: onClick runs when a finger is released over the button it pressed
// on (the scene's entries first, then run-time listeners in the order added). The button
// needs a touch target (an image) on its object or below it to be tapped.
#pragma once

#include "engine/core/component.h"
#include "engine/reflect/action_list.h"
#include "engine/reflect/reflect.h"

namespace engine {

class Button final : public Component {
public:
    bool interactable = true;
    ActionList onClick;

    // Enabled, on an active object and interactable: a tap now would click it.
    bool IsInteractable() const { return interactable && isActiveAndEnabled(); }

    void dumpState(nlohmann::json& out) const override;
    static void reflect(Reflect<Button>& r) {
        r.field("interactable", &Button::interactable).field("onClick", &Button::onClick);
    }
};

}  // namespace engine
