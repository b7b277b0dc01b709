// engine/ui/image.h
// A picture (or a plain colour when it has none) filling its rectangle, optionally only
// partly (fillAmount 0..1 along fillMethod). With a `border` the picture is drawn 9-sliced:
// its corners keep their size, its edges stretch along and its middle both ways, so one
// rounded sprite skins a button of any size. With raycastTarget on it takes taps, even when
// fully transparent.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/reflect/reflect.h"
#include "engine/ui/sprite.h"

namespace engine {

enum class FillMethod { horizontal, vertical, radial };

class Image final : public Component {
public:
    glm::vec4 color{1, 1, 1, 1};   // r, g, b, a in 0..1
    Sprite sprite;
    float fillAmount = 1;          // drawn clamped into 0..1
    FillMethod fillMethod = FillMethod::horizontal;
    bool raycastTarget = true;
    bool preserveAspect = false;
    // Left, bottom, right, top: sprite pixels kept unstretched at each side (one sprite pixel
    // is one canvas unit; a rectangle too small for both corners shrinks them). 0: stretched.
    glm::vec4 border{0};

    bool sliced() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }

    void dumpState(nlohmann::json& out) const override;
    static void reflect(Reflect<Image>& r);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

}  // namespace engine
