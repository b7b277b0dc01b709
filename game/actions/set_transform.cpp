// game/actions/set_transform.cpp
#include "game/actions/set_transform.h"

#include <string>

#include "engine/core/scene_object.h"
#include "engine/log/log.h"

namespace game {

// Each operation follows the same path: hasMarker() checks the argument, one value is read from
// the marker, and that value is written to this object's transform within the call.
void SetTransform::reflect(engine::Reflect<SetTransform>& r) {
    r.field("ignore_y", &SetTransform::ignore_y)
     .op<engine::Transform*>("SetPos", &SetTransform::SetPos)
     .op<engine::Transform*>("SetLocalPos", &SetTransform::SetLocalPos)
     .op<engine::Transform*>("SetRot", &SetTransform::SetRot)
     .op<engine::Transform*>("SetLocalRot", &SetTransform::SetLocalRot);
}

// The operation's name goes into the message, because one object may have several of them bound.
bool SetTransform::hasMarker(const engine::Transform* marker, std::string_view op) const {
    if (marker) return true;
    engine::log().error("SetTransform on " + gameObject().path() + ": " + std::string(op) +
                        " needs a marker object as its argument; nothing moved");
    return false;
}

void SetTransform::SetPos(engine::Transform* marker) {
    if (!hasMarker(marker, "SetPos")) return;
    glm::vec3 p = marker->position();
    // The kept y comes from the same space that is written, here the world: an object at height 3
    // and a marker at (5, 8, 2) give (5, 3, 2).
    if (ignore_y) p.y = transform().position().y;
    transform().setPosition(p);
}

void SetTransform::SetLocalPos(engine::Transform* marker) {
    if (!hasMarker(marker, "SetLocalPos")) return;
    glm::vec3 p = marker->localPosition();
    // Here it is the y relative to the parent that stays.
    if (ignore_y) p.y = transform().localPosition().y;
    transform().setLocalPosition(p);
}

void SetTransform::SetRot(engine::Transform* marker) {
    if (hasMarker(marker, "SetRot")) transform().setEulerAngles(marker->eulerAngles());
}

void SetTransform::SetLocalRot(engine::Transform* marker) {
    if (hasMarker(marker, "SetLocalRot")) transform().setLocalEulerAngles(marker->localEulerAngles());
}

}  // namespace game
