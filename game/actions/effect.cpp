// game/actions/effect.cpp
#include "game/actions/effect.h"

#include <string>

#include "engine/log/log.h"

namespace game {

// Exposes three glow references and their switches to scenes by name. Every switch goes through
// setActive, which reports an empty reference and returns, so Destroy always gets through all
// three.
void Effect::reflect(engine::Reflect<Effect>& r) {
    r.field("Glow_InPrefab", &Effect::Glow_InPrefab)
     .field("Glow_OutPrefab", &Effect::Glow_OutPrefab)
     .field("GlowPrefab", &Effect::GlowPrefab)
     .op("Glow_In", &Effect::Glow_In)
     .op("Glow_Out", &Effect::Glow_Out)
     .op("Glow", &Effect::Glow)
     .op("Destroy", &Effect::Destroy);
}

// The field name is passed in because an empty reference cannot tell the error line which field it
// came from.
void Effect::setActive(const engine::Ref<engine::SceneObject>& glow, std::string_view field, bool on) const {
    if (engine::SceneObject* o = glow.get()) {
        o->SetActive(on);
        return;
    }
    engine::log().error("Effect on " + gameObject().path() + ": " + std::string(field) +
                        " is not set or was destroyed; set it to the glow object to switch");
}

void Effect::OnEnable() {
    if (enabledBefore_) return;
    // Stays set for the component's life, so a glow switched on later survives the object being
    // disabled and enabled again.
    enabledBefore_ = true;
    Destroy();
}

void Effect::Glow_In() { setActive(Glow_InPrefab, "Glow_InPrefab", true); }
void Effect::Glow_Out() { setActive(Glow_OutPrefab, "Glow_OutPrefab", true); }
void Effect::Glow() { setActive(GlowPrefab, "GlowPrefab", true); }

void Effect::Destroy() {
    setActive(Glow_InPrefab, "Glow_InPrefab", false);
    setActive(Glow_OutPrefab, "Glow_OutPrefab", false);
    setActive(GlowPrefab, "GlowPrefab", false);
}

}  // namespace game
