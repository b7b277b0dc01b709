// game/actions/spin.cpp
#include "game/actions/spin.h"

#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace game {

// Start and stop only flip a flag that Update() reads each frame.
void Spin::reflect(engine::Reflect<Spin>& r) {
    r.field("degreesPerSecond", &Spin::degreesPerSecond)
     .field("spinning", &Spin::spinning)
     .op("StartSpin", &Spin::StartSpin)
     .op("StopSpin", &Spin::StopSpin);
}

void Spin::Update() {
    // Scaling by the frame's time keeps the rate independent of frame length: 90 degrees a second
    // over 1/60 s is 1.5 degrees.
    if (spinning) transform().Rotate(degreesPerSecond * static_cast<float>(world().deltaTime()));
}

}  // namespace game
