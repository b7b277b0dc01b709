// game/mission/tutorial.cpp
#include "game/mission/tutorial.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/tween/ui_tweens.h"

namespace game {

namespace {
constexpr glm::vec2 kHandTarget{500, 400};
constexpr float kHandSeconds = 2;
constexpr int kHandPlays = 3;
constexpr double kZoomDelay = 2;   // seconds of game time after the exit
}  // namespace

void Tutorial::reflect(engine::Reflect<Tutorial>& r) {
    r.field("OnStart", &Tutorial::OnStart)
     .field("OnMovement", &Tutorial::OnMovement)
     .field("OnMovementComplete", &Tutorial::OnMovementComplete)
     .field("OnVehicleEnter", &Tutorial::OnVehicleEnter)
     .field("OnVehicleExit", &Tutorial::OnVehicleExit)
     .field("OnZoom", &Tutorial::OnZoom)
     .field("OnTutorialComplete", &Tutorial::OnTutorialComplete)
     .field("JoyStickHand", &Tutorial::JoyStickHand)
     .field("Enter", &Tutorial::Enter)
     .field("Exit", &Tutorial::Exit)
     .field("btnzoom", &Tutorial::btnzoom)
     .field("delta", &Tutorial::delta)
     .field("input_delta", &Tutorial::input_delta)
     .op("Movement", &Tutorial::Movement)
     .op("MovementCompleted", &Tutorial::MovementCompleted)
     .op("VehicleEnter", &Tutorial::VehicleEnter)
     .op("VehicleExit", &Tutorial::VehicleExit)
     .op("Zoom", &Tutorial::Zoom)
     .op("TutorialComplete", &Tutorial::TutorialComplete);
}

void Tutorial::Awake() { Instance = this; }

void Tutorial::Start() { OnStart.Invoke(); }

// The look step: the first frame that finds enough input ends it and starts the joystick
// demonstration.
void Tutorial::Update() {
    if (input_delta < delta) {
        const engine::Input& input = world().service<engine::Input>();
        input_delta += std::abs(input.GetAxis("Mouse X"));
        input_delta += std::abs(input.GetAxis("Mouse Y"));
        return;
    }
    engine::Component::Update();   // the base takes this component off the frame calls for good
    Movement();
}

// Each of the three plays starts again from where the hand was when the tween began.
void Tutorial::Movement() {
    OnMovement.Invoke();
    engine::tween::anchoredPosition(*JoyStickHand, kHandTarget, kHandSeconds)
        .setLoops(kHandPlays)
        .onComplete([self = engine::Ref<Tutorial>(this)] {
            if (self) self->MovementCompleted();
        });
}

// Arming a step again replaces its listener, so each step runs once however often it was
// armed (the demonstration's end, a binding in the scene).
void Tutorial::MovementCompleted() {
    OnMovementComplete.Invoke();
    Enter->onClick.RemoveListener(enterListener_);
    enterListener_ = Enter->onClick.AddListener(*this, "VehicleEnter", [self = engine::Ref<Tutorial>(this)] {
        if (self) self->VehicleEnter();
    });
}

void Tutorial::VehicleEnter() {
    Enter->onClick.RemoveListener(enterListener_);
    OnVehicleEnter.Invoke();
    Exit->onClick.RemoveListener(exitListener_);
    exitListener_ = Exit->onClick.AddListener(*this, "VehicleExit", [self = engine::Ref<Tutorial>(this)] {
        if (self) self->VehicleExit();
    });
}

void Tutorial::VehicleExit() {
    Exit->onClick.RemoveListener(exitListener_);
    OnVehicleExit.Invoke();
    Schedule("Zoom", kZoomDelay);
}

// The zoom button's object and image stay; it no longer reacts to taps.
void Tutorial::Zoom() {
    if (btnzoom) world().Destroy(*btnzoom);
    OnZoom.Invoke();
}

void Tutorial::TutorialComplete() {
    world().service<engine::Prefs>().store().setInt("Tutorial", 1);
    OnTutorialComplete.Invoke();
    Instance.reset();
}

}  // namespace game
