// engine/input/pointer_lock.h
// Holds the pointer lock (Input::lockPointer) while it is active and enabled: put it on the
// game-play panel and the mouse looks around without a button while the game is played,
// and is free again in menus and on the pause screen, when the panel is hidden.
#pragma once

#include "engine/core/component.h"
#include "engine/reflect/reflect.h"

namespace engine {

class PointerLock final : public Component {
public:
    static void reflect(Reflect<PointerLock>&) {}

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
