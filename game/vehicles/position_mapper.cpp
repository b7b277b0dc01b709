// game/vehicles/position_mapper.cpp
#include "game/vehicles/position_mapper.h"

namespace game {

// Copies the target's world position to the follower in each physics step and lists both
// references for reflection.
void PositionMapper::reflect(engine::Reflect<PositionMapper>& r) {
    r.field("target", &PositionMapper::target).field("follower", &PositionMapper::follower);
}

void PositionMapper::FixedUpdate() { follower->setPosition(target->position()); }

}  // namespace game
