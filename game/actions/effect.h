// game/actions/effect.h
// Three glow objects that missions switch on one by one and off all together.
#pragma once

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/reflect.h"

namespace game {

class Effect final : public engine::Component {
public:
    engine::Ref<engine::SceneObject> Glow_InPrefab;
    engine::Ref<engine::SceneObject> Glow_OutPrefab;
    engine::Ref<engine::SceneObject> GlowPrefab;

    // Each activates its one object and leaves the other two as they are.
    void Glow_In();
    void Glow_Out();
    void Glow();
    // Deactivates all three; it destroys nothing.
    void Destroy();

    static void reflect(engine::Reflect<Effect>& r);

protected:
    void OnEnable() override;   // the first time: all three off

private:
    // An unset glow object is one error line naming the field; the others still switch.
    void setActive(const engine::Ref<engine::SceneObject>& glow, std::string_view field, bool on) const;
    bool enabledBefore_ = false;
};

}  // namespace game
