// game/vehicles/position_mapper.h
// Puts `follower` on `target`'s world position every physics step; rotation is not copied.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/reflect/reflect.h"

namespace game {

class PositionMapper final : public engine::Component {
public:
    engine::Ref<engine::Transform> target;
    engine::Ref<engine::Transform> follower;

    static void reflect(engine::Reflect<PositionMapper>& r);

protected:
    void FixedUpdate() override;
};

}  // namespace game
