// game/mission/loading_objects.h
// A loading zone: while an object named objectName is inside this trigger volume, the
// first child of that object is hidden. The objects' children carry all the state.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/reflect/reflect.h"

namespace engine {
class Collider;
}

namespace game {

class LoadingObjects final : public engine::Component {
public:
    std::string objectName;   // exact, case-sensitive

    static void reflect(engine::Reflect<LoadingObjects>& r) { r.field("objectName", &LoadingObjects::objectName); }

protected:
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    void ShowFirstChild(engine::Collider& other, bool shown);
};

}  // namespace game
