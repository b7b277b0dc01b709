// game/actions/set_transform.h
// Snaps its own scene object onto a marker passed as the argument of the call: world or
// local position (optionally keeping its own y), world or local rotation.
#pragma once

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/reflect/reflect.h"

namespace game {

class SetTransform final : public engine::Component {
public:
    bool ignore_y = false;   // the position operations keep this object's own y

    void SetPos(engine::Transform* marker);
    void SetLocalPos(engine::Transform* marker);
    // The rotation operations copy all three angles, whatever ignore_y says.
    void SetRot(engine::Transform* marker);
    void SetLocalRot(engine::Transform* marker);

    static void reflect(engine::Reflect<SetTransform>& r);

private:
    // False, with one error line, when the call came without a live marker.
    bool hasMarker(const engine::Transform* marker, std::string_view op) const;
};

}  // namespace game
