// engine/ui/canvas_group.h
// Opacity and tap blocking for a subtree. Opacities multiply down the hierarchy and with
// each element's own alpha. A group at alpha 0 still blocks taps unless blocksRaycasts is
// off; with it off, no element of the subtree takes a tap.
#pragma once

#include "engine/core/component.h"
#include "engine/reflect/reflect.h"

namespace engine {

class CanvasGroup final : public Component {
public:
    float alpha = 1;
    bool blocksRaycasts = true;

    void dumpState(nlohmann::json& out) const override;
    static void reflect(Reflect<CanvasGroup>& r) {
        r.field("alpha", &CanvasGroup::alpha).field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

}  // namespace engine
