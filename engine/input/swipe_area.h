// engine/input/swipe_area.h
// A screen area for looking around: a finger dragged on it moves "Mouse X"/"Mouse Y" by its
// movement (times Input::mouseSensitivity), and holds pointer button `pointer` while it is
// down (-1: none), as a finger on a touch screen holds the primary button.
#pragma once

#include "engine/core/component.h"
#include "engine/reflect/reflect.h"
#include "engine/ui/pointer_handler.h"

namespace engine {

class SwipeArea final : public Component, public PointerHandler {
public:
    int pointer = 0;

    static void reflect(Reflect<SwipeArea>& r) { r.field("pointer", &SwipeArea::pointer); }

protected:
    void Awake() override;
    void OnDisable() override;
    void onPointerDown(const PointerEvent&) override;
    void onDrag(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent&) override;
    bool holdsControls() const override { return true; }

private:
    int fingers_ = 0;
    void hold(bool on);
};

}  // namespace engine
