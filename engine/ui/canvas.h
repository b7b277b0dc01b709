// engine/ui/canvas.h
// A UI drawing layer. A canvas that is not under another canvas covers the whole screen;
// one inside another is laid out like any element and sorts its own subtree. Higher
// sorting orders draw on top and take taps first. A disabled canvas draws and hits nothing.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/reflect/reflect.h"

namespace engine {

class Canvas final : public Component {
public:
    std::int16_t sortingOrder = 0;

    void dumpState(nlohmann::json& out) const override;
    static void reflect(Reflect<Canvas>& r) { r.field("sortingOrder", &Canvas::sortingOrder); }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

}  // namespace engine
