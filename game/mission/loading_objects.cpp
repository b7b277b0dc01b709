// game/mission/loading_objects.cpp
#include "game/mission/loading_objects.h"

#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"

namespace game {

// Hides a matching object's first child on entry and shows it again on exit, both through
// ShowFirstChild.
void LoadingObjects::OnTriggerEnter(engine::Collider& other) { ShowFirstChild(other, false); }

void LoadingObjects::OnTriggerExit(engine::Collider& other) { ShowFirstChild(other, true); }

void LoadingObjects::ShowFirstChild(engine::Collider& other, bool shown) {
    engine::SceneObject& o = other.gameObject();
    // The child count is tested before GetChild(0) asks for a child that may not exist.
    if (o.name() != objectName || o.transform().childCount() == 0) return;
    o.transform().GetChild(0)->gameObject().SetActive(shown);
}

}  // namespace game
