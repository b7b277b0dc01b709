// game/shell/splash_scene.h
// The splash scene's component: shows the activity indicator, waits three seconds of game
// time and moves on to "MainMenu".
#pragma once

#include "engine/core/component.h"
#include "engine/reflect/reflect.h"
#include "engine/script/routine.h"

namespace game {

class SplashScene final : public engine::Component {
public:
    static constexpr double kSeconds = 3;

    static void reflect(engine::Reflect<SplashScene>&) {}

protected:
    void Start() override;

private:
    engine::Routine LoadMainMenu();
};

}  // namespace game
