// engine/input/hold_button.h
// An on-screen button held by a finger: while any finger holds it, it sets `axis` to
// `value`, holds `key` down and holds pointer button `pointer`; letting go (or the button
// going away) sets the axis back to 0 and releases the key and the pointer button. Empty
// axis or key, or pointer -1, means none of that.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/input/key_names.h"
#include "engine/reflect/reflect.h"
#include "engine/ui/pointer_handler.h"

namespace engine {

class HoldButton final : public Component, public PointerHandler {
public:
    std::string axis;
    float value = 1;
    KeyName key;
    int pointer = -1;

    bool isHeld() const { return fingers_ > 0; }

    static void reflect(Reflect<HoldButton>& r) {
        r.field("axis", &HoldButton::axis)
         .field("value", &HoldButton::value)
         .field("key", &HoldButton::key)
         .field("pointer", &HoldButton::pointer);
    }

protected:
    void Awake() override;
    void OnDisable() override;
    void onPointerDown(const PointerEvent&) override;
    void onPointerUp(const PointerEvent&) override;

private:
    int fingers_ = 0;
    void apply(bool on);
};

}  // namespace engine
