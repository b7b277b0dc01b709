// game/mission/tutorial.h
// Walks the player through a level's controls: looking around, a hand demonstrating the
// movement joystick, entering and leaving a vehicle, then the zoom control. Each step is
// announced through an action list; this component only decides when each step begins.
// It completes at the mission's first counted report (or whatever calls TutorialComplete),
// which clears Instance but lets the steps already under way go on.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/action_list.h"
#include "engine/reflect/reflect.h"

namespace engine {
class Button;
class RectTransform;
}  // namespace engine

namespace game {

class Tutorial final : public engine::Component {
public:
    engine::ActionList OnStart;              // the first frame
    engine::ActionList OnMovement;           // the look step is done, the joystick demonstration begins
    engine::ActionList OnMovementComplete;   // the demonstration has finished
    engine::ActionList OnVehicleEnter;       // the first press of Enter after the demonstration
    engine::ActionList OnVehicleExit;        // the first press of Exit after that
    engine::ActionList OnZoom;               // 2 s after that exit
    engine::ActionList OnTutorialComplete;
    engine::Ref<engine::RectTransform> JoyStickHand;
    engine::Ref<engine::Button> Enter;
    engine::Ref<engine::Button> Exit;
    engine::Ref<engine::Button> btnzoom;     // loses its Button at the zoom step
    float delta = 100;                       // look input ("Mouse X" + "Mouse Y", absolute) that ends the look step
    float input_delta = 0;                   // look input so far

    // The tutorial created last; cleared when a tutorial completes.
    static inline engine::Ref<Tutorial> Instance;

    void Movement();
    void MovementCompleted();
    void VehicleEnter();
    void VehicleExit();
    void Zoom();
    // Stores "Tutorial" = 1 in the preferences store (not flushed) and clears Instance.
    void TutorialComplete();

    static void reflect(engine::Reflect<Tutorial>& r);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    engine::ListenerId enterListener_ = 0;
    engine::ListenerId exitListener_ = 0;
};

}  // namespace game
