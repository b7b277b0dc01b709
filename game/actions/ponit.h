// game/actions/ponit.h
// A marker component with one flag that level scripts may read; the flag starts cleared.
#pragma once

#include "engine/core/component.h"
#include "engine/reflect/reflect.h"

namespace game {

class Ponit final : public engine::Component {
public:
    bool Assigned = false;   // cleared when the component is first enabled, whatever the scene says

    static void reflect(engine::Reflect<Ponit>& r);

protected:
    void OnEnable() override;

private:
    bool enabledBefore_ = false;
};

}  // namespace game
